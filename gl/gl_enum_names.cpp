/*
 * Translates between GL enum values and their text names in both directions. Each table pairs an
 * array of values with one comma-separated string, and position is the only link between them.
 * ToString finds a value's position and has NameAt cut out the name there; TryToEnum walks values
 * and names side by side. ToEnum and ToEnumDef build on TryToEnum and differ in what they do with
 * an unknown name: one raises, the other returns a default.
 */
#include "gl/gl_enum_names.h"


#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/quoted_input.h"

namespace tsq {
namespace {

// Strips spaces and control characters, that is, bytes below 33, from both ends. The cast to
// unsigned char matters where char is signed: bytes from 128 up would be negative and get trimmed
// as well.
std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

// Done by hand so that the result does not depend on the locale; bytes outside A to Z pass
// unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The order must match the name list given to the table below: the third entry,
// GL_NEAREST_MIPMAP_NEAREST, pairs with the third name, mfNearestMipmapNearest. Inserting a value
// in only one of the two shifts every later pair.
constexpr GLenum kMinFilters[] = {GL_NEAREST,
                                  GL_LINEAR,
                                  GL_NEAREST_MIPMAP_NEAREST,
                                  GL_LINEAR_MIPMAP_NEAREST,
                                  GL_NEAREST_MIPMAP_LINEAR,
                                  GL_LINEAR_MIPMAP_LINEAR};
constexpr GLenum kMagFilters[] = {GL_NEAREST, GL_LINEAR};
constexpr GLenum kWraps[] = {GL_CLAMP, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE, GL_REPEAT,
                             GL_MIRRORED_REPEAT};
constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_COLOR,
                                    GL_CONSTANT_ALPHA,
                                    GL_ONE_MINUS_CONSTANT_ALPHA,
                                    GL_SRC_ALPHA_SATURATE};
constexpr GLenum kShaderTypes[] = {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER, GL_GEOMETRY_SHADER,
                                   GL_TESS_EVALUATION_SHADER, GL_TESS_CONTROL_SHADER};

}  // namespace

const TglcEnumNameTable kTextureMinFilterNames(
    kMinFilters,
    "mfNearest,mfLinear,mfNearestMipmapNearest,mfLinearMipmapNearest,mfNearestMipmapLinear,"
    "mfLinearMipmapLinear");
const TglcEnumNameTable kTextureMagFilterNames(kMagFilters, "fNearest,mfLinear");
const TglcEnumNameTable kTextureWrapNames(
    kWraps, "twClamp,twClampToBorder,twClampToEdge,twRepeat,twMirroredRepeat");
const TglcEnumNameTable kBlendFactorNames(
    kBlendFactors,
    "bfZero,bfOne,bfSrcColor,bfOneMinusSrcColor,bfDstColor,bfOneMinusDstColor,bfSrcAlpha,"
    "bfOneMinusSrcAlpha,bfDstAlpha,bfOneMinusDstAlpha,bgConstColor,bfOneMinusConstColor,"
    "bfConstAlpha,bfOneMinusConstAlpha,bfSrcAlphaSaturate");
const TglcEnumNameTable kShaderTypeNames(
    kShaderTypes, "stFragment,stVertex,stGeometry,stTessEvaluation,stTessControl");

// Skips one comma per position. For position 2 in kTextureWrapNames it drops twClamp and
// twClampToBorder, then cuts the rest at the next comma, giving twClampToEdge.
std::string TglcEnumNameTable::NameAt(std::size_t position) const {
  std::string_view rest = names_;
  for (std::size_t i = 0; i < position; ++i) {
    const std::size_t comma = rest.find(',');
    // Fewer names than values gives an empty string, not an exception.
    if (comma == std::string_view::npos) return {};
    rest.remove_prefix(comma + 1);
  }
  // For the last name find returns npos, and substr then takes everything that is left.
  return std::string(TrimControl(rest.substr(0, rest.find(','))));
}

// An unknown value also gives an empty string, so callers have to test for that.
std::string TglcEnumNameTable::ToString(GLenum value) const {
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (values_[i] == value) return NameAt(i);
  return {};
}

// Ignores case and surrounding blanks. On failure value is left as it was, so the caller must look
// at the result first.
bool TglcEnumNameTable::TryToEnum(std::string_view name, GLenum& value) const {
  name = TrimControl(name);
  std::string_view rest = names_;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const std::size_t comma = rest.find(',');
    if (SameIgnoringAsciiCase(TrimControl(rest.substr(0, comma)), name)) {
      value = values_[i];
      return true;
    }
    // The names ran out before the values; the values left over cannot be reached by name.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

// The strict variant, raising EConvertError with the rejected name in its message.
GLenum TglcEnumNameTable::ToEnum(std::string_view name) const {
  GLenum value = 0;
  if (!TryToEnum(name, value)) throw EConvertError(Format("\"%s\" is an invalid value", QuotedInput(name)));
  return value;
}

// The lenient variant: an unknown name yields defaultValue, which is returned without checking
// that it is a listed shader type.
TglcShaderType TglcShaderTypeH::ToEnumDef(std::string_view name, TglcShaderType defaultValue) {
  TglcShaderType value = 0;
  return kShaderTypeNames.TryToEnum(name, value) ? value : defaultValue;
}

}  // namespace tsq
