/*
 * Turns vectors into text and back. Reading goes through ParseVectorText, which cuts the text at
 * semicolons into four floats that the callers repack. The Try functions parse strictly and report
 * failure, the other readers count a bad piece as 0.
 */
#include "gl/vector_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "foundation/format.h"

namespace tsq {
namespace {

// The cast keeps bytes from 0x80 up from counting as negative, and so as blanks, where char is
// signed.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// A decimal number with "." as separator and an optional sign and exponent; nothing else may
// follow it. Values outside the float range are no numbers.
bool TryReadFloat(std::string_view text, float& value) {
  // from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  double number = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // Text such as 1e300 fits a double but becomes infinite here; "inf" and "nan", which from_chars
  // also accepts, fail the same test.
  const float single = static_cast<float>(number);
  if (!std::isfinite(single)) return false;
  value = single;
  return true;
}

std::string WithTrailingSemicolon(std::string_view text) {
  std::string result(text);
  if (!result.empty() && result.back() != ';') result += ';';
  return result;
}

TGLVectorf4 ToVector4f(const std::array<float, 4>& values) {
  return {values[0], values[1], values[2], values[3]};
}

}  // namespace

std::string Vector4fToStr(const TGLVectorf4& vector, int precision) {
  if (precision < 0)
    return Format("%f; %f; %f; %f;", vector.x, vector.y, vector.z, vector.w);
  return Format("%.*f; %.*f; %.*f; %.*f;", precision, vector.x, precision, vector.y, precision,
                vector.z, precision, vector.w);
}

std::string Vector3fToStr(const TGLVectorf3& vector, int precision) {
  if (precision < 0) return Format("%f; %f; %f;", vector.x, vector.y, vector.z);
  return Format("%.*f; %.*f; %.*f;", precision, vector.x, precision, vector.y, precision,
                vector.z);
}

bool ParseVectorText(std::string_view text, bool strict, std::array<float, 4>& values) {
  values = {0, 0, 0, 0};
  const std::string terminated = WithTrailingSemicolon(text);
  std::string_view rest = terminated;
  for (std::size_t index = 0; !rest.empty(); ++index) {
    // The added semicolon means find succeeds for every piece. Without it, npos + 1 would be 0 and
    // the loop would never advance.
    const std::size_t separator = rest.find(';');
    const std::string_view piece = TrimBlanks(rest.substr(0, separator));
    rest.remove_prefix(separator + 1);
    float value = 0;
    if (!TryReadFloat(piece, value)) {
      // "1; x; 3" gives (1, 0, 3, 0) when lenient; when strict it fails with (1, 0, 0, 0) in
      // values.
      if (strict) return false;
      value = 0;
    }
    if (index < values.size()) values[index] = value;
  }
  return true;
}

bool TryStrToVector4f(std::string_view text, TGLVectorf4& vector) {
  std::array<float, 4> values;
  const bool ok = ParseVectorText(text, true, values);
  vector = ToVector4f(values);
  return ok;
}

TGLVectorf4 StrToVector4f(std::string_view text) {
  std::array<float, 4> values;
  ParseVectorText(text, false, values);
  return ToVector4f(values);
}

bool TryStrToVector3f(std::string_view text, TGLVectorf3& vector) {
  TGLVectorf4 four;
  // "1; 2; 3" becomes "1; 2; 3;0;"; without the semicolon put in first, the 0 would turn the 3
  // into 30.
  const bool ok = TryStrToVector4f(WithTrailingSemicolon(text) + "0;", four);
  vector = Vector3fFrom4f(four);
  return ok;
}

TGLVectorf3 StrToVector3f(std::string_view text) {
  return Vector3fFrom4f(StrToVector4f(WithTrailingSemicolon(text) + "0;"));
}

}  // namespace tsq
