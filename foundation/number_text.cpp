/*
 * Converts integers and doubles to text and back. The parsers take off the sign first, check the
 * rest strictly and store the value only on success, so a failed parse leaves the caller's
 * variable as it was. FloatToText lets to_chars round to 15 digits in scientific form, then places
 * the decimal point itself.
 */
#include "foundation/number_text.h"

#include <charconv>
#include <cmath>

namespace tsq {

namespace {

constexpr int kSignificantDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool TakeSign(std::string_view& text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  const bool negative = text[0] == '-';
  text.remove_prefix(1);
  return negative;
}

bool TryHexToInt64(std::string_view digits, bool negative, int64_t& value) {
  // Sixteen digits fill the 64 bits exactly, so the shift below never pushes a set bit out.
  if (digits.empty() || digits.size() > 16) return false;
  uint64_t bits = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return false;
    bits = bits << 4 | static_cast<uint64_t>(digit);
  }
  // Unsigned negation wraps instead of overflowing: "-$1" becomes 0 - 1, all bits set, which is
  // -1.
  value = static_cast<int64_t>(negative ? 0 - bits : bits);
  return true;
}

bool TryDecimalToInt64(std::string_view digits, bool negative, int64_t& value) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (!IsDigit(c)) return false;
  // Parse as negative so that the smallest value fits.
  int64_t result = 0;
  for (char c : digits) {
    // Division truncates toward zero, which makes this bound exact. With -922337203685477580 so
    // far, a final 8 gives the bound ...580 and passes, while a 9 gives ...579 and is refused
    // before the multiplication can overflow.
    if (result < (INT64_MIN + (c - '0')) / 10) return false;
    result = result * 10 - (c - '0');
  }
  // 9223372036854775808 fits only with a minus sign; negating it would overflow.
  if (!negative && result == INT64_MIN) return false;
  value = negative ? result : -result;
  return true;
}

size_t SkipDigits(std::string_view text, size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Checks the float grammar; from_chars alone would also take "inf", "nan" and hexadecimal forms.
bool IsFloatSyntax(std::string_view text) {
  size_t pos = SkipDigits(text, 0);
  size_t digits = pos;
  if (pos < text.size() && text[pos] == '.') {
    const size_t fractionEnd = SkipDigits(text, pos + 1);
    digits += fractionEnd - pos - 1;
    pos = fractionEnd;
  }
  // "5." and ".5" pass, a lone "." or ".e5" does not.
  if (digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t exponentEnd = SkipDigits(text, pos);
    if (exponentEnd == pos) return false;
    pos = exponentEnd;
  }
  return pos == text.size();
}

}  // namespace

bool TryTextToInt64(std::string_view text, int64_t& value) {
  const bool negative = TakeSign(text);
  if (!text.empty() && text[0] == '$') return TryHexToInt64(text.substr(1), negative, value);
  return TryDecimalToInt64(text, negative, value);
}

bool TryTextToFloat(std::string_view text, double& value) {
  // from_chars accepts no leading "+", so the sign is taken off here and applied to the result.
  const bool negative = TakeSign(text);
  if (!IsFloatSyntax(text)) return false;
  double result = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  // A well-formed number can still be out of range, such as "1e999".
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(result)) return false;
  value = negative ? -result : result;
  return true;
}

std::string IntToText(int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  // to_chars writes no terminating zero; result.ptr marks the end.
  return std::string(buffer, result.ptr);
}

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Covers negative zero too, and keeps the trimming of zeros below from emptying the digits.
  if (value == 0) return "0";
  // "d.ddddddddddddddde±x": the 15 significant digits and the decimal exponent.
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t e = text.find('e');
  std::string digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars takes a "-" but no "+", so only the plus is skipped.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  digits.erase(digits.find_last_not_of('0') + 1);

  std::string out = value < 0 ? "-" : "";
  const int integerDigits = exponent + 1;
  // 0.0001 has exponent -4, so integerDigits is -3 and it stays fixed; 0.00001 gives -4 and
  // becomes "1E-5".
  if (integerDigits > kSignificantDigits || integerDigits < -3) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "E" + std::to_string(exponent);
  }
  // 0.0015 has integerDigits -2: two zeros, then "15".
  if (integerDigits <= 0) return out + "0." + std::string(static_cast<size_t>(-integerDigits), '0') + digits;
  // 1500 has digits "15" and integerDigits 4, so two trimmed zeros come back.
  if (digits.size() <= static_cast<size_t>(integerDigits))
    return out + digits + std::string(static_cast<size_t>(integerDigits) - digits.size(), '0');
  return out + digits.substr(0, static_cast<size_t>(integerDigits)) + "." + digits.substr(static_cast<size_t>(integerDigits));
}

}  // namespace tsq
