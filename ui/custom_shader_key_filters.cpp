/*
 * Filters keys typed into number fields and converts between text and numbers without regard to
 * the locale. The filters see one key at a time and cannot judge a whole text such as "1-2", so
 * the parsers check the complete text again.
 */
#include "ui/custom_shader_key_filters.h"

#include <charconv>
#include <cmath>

namespace tsq {
namespace {

constexpr char kBackspace = 8;

bool IsDigit(char key) { return key >= '0' && key <= '9'; }

template <class T>
std::string Shortest(T value) {
  // Ample room: the shortest form of a double needs at most 24 characters, so the error code is
  // not examined.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Setting the key to 0 drops it. A comma becomes a point first, since the parser accepts no comma.
void FloatKeyFilter(TComponent*, char& key) {
  if (key == ',') key = '.';
  if (!IsDigit(key) && key != '-' && key != '.' && key != kBackspace) key = 0;
}

void IntegerKeyFilter(TComponent*, char& key) {
  if (!IsDigit(key) && key != '-' && key != kBackspace) key = 0;
}

std::optional<double> ParseFloatText(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The whole text must be a number: "1.5x" and an empty text fail. "inf" parses but is turned
  // away as not finite.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseIntegerText(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, 10);
  // A number beyond int32_t, such as 2147483648, sets an error and gives no value.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::string ShortestText(double value) { return Shortest(value); }
// A separate float overload matters: 0.1f gives "0.1", but widened to double it would give
// "0.10000000149011612".
std::string ShortestText(float value) { return Shortest(value); }

}  // namespace tsq
