#pragma once
// Numbers as text, always with "." as the decimal separator whatever the C locale says.
#include <cstdint>
#include <string>
#include <string_view>

namespace tsq {

// Optional sign, then decimal digits or "$" and up to 16 hexadecimal digits (a two's complement
// bit pattern, so "$FFFFFFFFFFFFFFFF" is -1). The whole text must match.
bool TryTextToInt64(std::string_view text, int64_t& value);
// Optional sign, digits with an optional "." and fraction, an optional exponent ("e" or "E");
// at least one digit before the exponent. The whole text must match and the value be finite.
bool TryTextToFloat(std::string_view text, double& value);

std::string IntToText(int64_t value);
// General format with at most 15 significant digits: fixed notation while the number has at most
// 15 digits before the point and is not smaller than 0.0001, else exponent notation ("1.5E-7",
// "1E20"). Not-a-number and infinities give "NAN", "INF" and "-INF".
std::string FloatToText(double value);

}  // namespace tsq
