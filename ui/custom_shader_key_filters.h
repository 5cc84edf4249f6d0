#pragma once
// Key filters of the custom shader settings form's edits, and the number texts they lead to.
// Numbers are read and written with "." whatever the locale; a text that is not wholly one
// number, or an integer beyond 32 bits, does not parse.
#include <cstdint>
#include <optional>
#include <string>

namespace tsq {

class TComponent;

// Digits, ',', '-', '.' and backspace; ',' becomes '.'; every other key is dropped.
void FloatKeyFilter(TComponent* sender, char& key);
// Digits, '-' and backspace.
void IntegerKeyFilter(TComponent* sender, char& key);

// A finite number, the whole text.
std::optional<double> ParseFloatText(const std::string& text);
// A decimal 32-bit integer, the whole text.
std::optional<int32_t> ParseIntegerText(const std::string& text);

// The shortest text that reads back as the same value.
std::string ShortestText(double value);
std::string ShortestText(float value);

}  // namespace tsq
