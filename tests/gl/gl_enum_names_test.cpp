/*
 * Pins the text names that five helper types give to OpenGL enum values: two texture filters, wrap
 * modes, blend factors and shader types. Four of them run through one table-driven loop that
 * converts value to name, name to value, and then compares the listing order; shader types have
 * their own test, which also covers the caller's default. A name that is not found has three
 * outcomes: ToEnum throws EConvertError, TryToEnum returns false and ToEnumDef returns the default
 * passed in. In the other direction a value without a name gives an empty string and no exception.
 */
#include "gl/gl_enum_names.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"

namespace tsq {
namespace {

// Holds the static functions of one helper type as plain pointers, so unrelated types fit in one
// array and share one loop.
struct TableCase {
  const char* title;
  std::string (*toString)(GLenum);
  GLenum (*toEnum)(std::string_view);
  std::vector<GLenum> (*values)();
  // The order of the pairs matters: it is compared with what Values() returns.
  std::vector<std::pair<GLenum, std::string>> expected;
};

// H cannot be deduced from the arguments, so callers name it. Its static functions must match the
// pointer types in TableCase exactly, otherwise the return statement does not compile.
template <typename H>
TableCase Table(const char* title, std::vector<std::pair<GLenum, std::string>> expected) {
  return {title, &H::ToString, &H::ToEnum, &H::Values, std::move(expected)};
}

// The names are stored in project files: every value must map to exactly this name and back.
TEST(GlEnumNames, EveryValueRoundTripsInTableOrder) {
  const TableCase tables[] = {
      Table<TglcTextureMinFilterH>("min filter",
                                   {{GL_NEAREST, "mfNearest"},
                                    {GL_LINEAR, "mfLinear"},
                                    {GL_NEAREST_MIPMAP_NEAREST, "mfNearestMipmapNearest"},
                                    {GL_LINEAR_MIPMAP_NEAREST, "mfLinearMipmapNearest"},
                                    {GL_NEAREST_MIPMAP_LINEAR, "mfNearestMipmapLinear"},
                                    {GL_LINEAR_MIPMAP_LINEAR, "mfLinearMipmapLinear"}}),
      Table<TglcTextureMagFilterH>("mag filter", {{GL_NEAREST, "fNearest"}, {GL_LINEAR, "mfLinear"}}),
      Table<TglcTextureWrapH>("wrap", {{GL_CLAMP, "twClamp"},
                                       {GL_CLAMP_TO_BORDER, "twClampToBorder"},
                                       {GL_CLAMP_TO_EDGE, "twClampToEdge"},
                                       {GL_REPEAT, "twRepeat"},
                                       {GL_MIRRORED_REPEAT, "twMirroredRepeat"}}),
      Table<TglcBlendFactorH>("blend factor",
                              {{GL_ZERO, "bfZero"},
                               {GL_ONE, "bfOne"},
                               {GL_SRC_COLOR, "bfSrcColor"},
                               {GL_ONE_MINUS_SRC_COLOR, "bfOneMinusSrcColor"},
                               {GL_DST_COLOR, "bfDstColor"},
                               {GL_ONE_MINUS_DST_COLOR, "bfOneMinusDstColor"},
                               {GL_SRC_ALPHA, "bfSrcAlpha"},
                               {GL_ONE_MINUS_SRC_ALPHA, "bfOneMinusSrcAlpha"},
                               {GL_DST_ALPHA, "bfDstAlpha"},
                               {GL_ONE_MINUS_DST_ALPHA, "bfOneMinusDstAlpha"},
                               {GL_CONSTANT_COLOR, "bgConstColor"},
                               {GL_ONE_MINUS_CONSTANT_COLOR, "bfOneMinusConstColor"},
                               {GL_CONSTANT_ALPHA, "bfConstAlpha"},
                               {GL_ONE_MINUS_CONSTANT_ALPHA, "bfOneMinusConstAlpha"},
                               {GL_SRC_ALPHA_SATURATE, "bfSrcAlphaSaturate"}}),
  };
  for (const auto& table : tables) {
    // Collected from the expected pairs, so the sequence does not have to be written out a second
    // time.
    std::vector<GLenum> order;
    for (const auto& [value, name] : table.expected) {
      order.push_back(value);
      EXPECT_EQ(table.toString(value), name) << table.title;
      EXPECT_EQ(table.toEnum(name), value) << table.title << ' ' << name;
    }
    // Comparing whole vectors also catches what the loop above cannot: a value that the helper
    // lists but the expected pairs lack, or two entries that changed places.
    EXPECT_EQ(table.values(), order) << table.title;
  }
}

TEST(GlEnumNames, UnknownNameRaisesConvertError) {
  try {
    // Each helper knows only its own names. "mfNearest" belongs to the min filter; the mag filter
    // table has "fNearest" for the same GL_NEAREST, so the lookup fails.
    TglcTextureMagFilterH::ToEnum("mfNearest");
    // Without this line the test would pass silently if nothing were thrown.
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "\"mfNearest\" is an invalid value");
  }
  GLenum value = 0;
  // One letter decides: the table has "bgConstColor", so "bfConstColor" is not found.
  EXPECT_FALSE(TglcBlendFactorH::TryToEnum("bfConstColor", value));
  // Empty text counts as unknown and must not select the first entry.
  EXPECT_FALSE(TglcTextureWrapH::TryToEnum("", value));
  // Only blanks around a name are ignored; a trailing comma makes it a different name.
  EXPECT_THROW(TglcTextureWrapH::ToEnum("twRepeat,"), EConvertError);
  // A setting of megabytes is quoted by its start only.
  try {
    TglcTextureMagFilterH::ToEnum(std::string(100'000, 'm'));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // Of the 100,000 characters the message keeps the first 80, followed by a single ellipsis
    // character inside the quotes.
    EXPECT_EQ(e.Message(), "\"" + std::string(80, 'm') + "\u2026\" is an invalid value");
  }
}

TEST(GlEnumNames, NamesMatchIgnoringCaseAndBlanks) {
  // The GL constants are macros for signed literals, so the cast to GLenum keeps the comparison
  // between equal types.
  EXPECT_EQ(TglcTextureMinFilterH::ToEnum("mflinearmipmaplinear"), GLenum(GL_LINEAR_MIPMAP_LINEAR));
  EXPECT_EQ(TglcTextureMinFilterH::ToEnum("MFLINEARMIPMAPLINEAR"), GLenum(GL_LINEAR_MIPMAP_LINEAR));
  EXPECT_EQ(TglcTextureMinFilterH::ToEnum(" \tmfLinearMipmapLinear "), GLenum(GL_LINEAR_MIPMAP_LINEAR));
}

TEST(GlEnumNames, ValueOutsideTheTableHasNoName) {
  // GL_NEAREST is a valid GL value with a name in both filter tables, yet the wrap table must not
  // know it.
  EXPECT_EQ(TglcTextureWrapH::ToString(GL_NEAREST), "");
  EXPECT_EQ(TglcTextureMagFilterH::ToString(GL_LINEAR_MIPMAP_LINEAR), "");
  EXPECT_EQ(TglcShaderTypeH::ToString(GL_REPEAT), "");
}

TEST(GlEnumNames, ShaderTypesFallBackToTheDefault) {
  const std::pair<GLenum, const char*> stages[] = {{GL_FRAGMENT_SHADER, "stFragment"},
                                                   {GL_VERTEX_SHADER, "stVertex"},
                                                   {GL_GEOMETRY_SHADER, "stGeometry"},
                                                   {GL_TESS_EVALUATION_SHADER, "stTessEvaluation"},
                                                   {GL_TESS_CONTROL_SHADER, "stTessControl"}};
  for (const auto& [value, name] : stages) {
    EXPECT_EQ(TglcShaderTypeH::ToString(value), name);
    // For "stVertex" the default equals the right answer, so this line alone could not tell a hit
    // from a miss; the TryToEnum check below settles it.
    EXPECT_EQ(TglcShaderTypeH::ToEnumDef(name, GL_VERTEX_SHADER), value);
    // Zero is none of the five stage values, so an output that was not written shows up in the
    // comparison.
    GLenum parsed = 0;
    EXPECT_TRUE(TglcShaderTypeH::TryToEnum(name, parsed));
    EXPECT_EQ(parsed, value);
  }
  // The two calls pass different defaults, which shows that the caller's argument comes back and
  // not a fixed stage.
  EXPECT_EQ(TglcShaderTypeH::ToEnumDef("", GL_FRAGMENT_SHADER), GLenum(GL_FRAGMENT_SHADER));
  EXPECT_EQ(TglcShaderTypeH::ToEnumDef("stCompute", GL_VERTEX_SHADER), GLenum(GL_VERTEX_SHADER));
}

}  // namespace
}  // namespace tsq
