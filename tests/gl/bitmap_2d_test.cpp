// GL textures against Mesa: parameters as GL reports them, uploads and read-backs of every
// format, compressed images of odd sizes, and the checks that depend on the GL version.
#include "gl/bitmap_2d.h"

#include <gtest/gtest.h>

#include <vector>

#include "bitmap_test_util.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/gl_error.h"
#include "gl_test_fixture.h"
#include "tests/gl/exception_message.h"

namespace tsq {
namespace {

using testing_bitmap::ExpectSamePixels;
using testing_bitmap::MakeImage;

// Pretends a flag of the loader has another value for one test.
class ScopedFlag {
public:
  ScopedFlag(gl::TglFlag& flag, bool value) : flag_(flag), saved_(flag) { flag_.Set(value); }
  // Restores on leaving the scope, also when an assertion or exception ends it, so that later
  // tests see the loader's real flags.
  ~ScopedFlag() { flag_.Set(saved_); }

private:
  gl::TglFlag& flag_;
  bool saved_;
};

// Asks the texture now bound to GL_TEXTURE_2D, so a test binds its own first.
GLint TexParameter(GLenum name) {
  GLint value = 0;
  gl::glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

// GL reports width 0 for a level that was never defined, which lets the tests use this as a check
// for mipmaps.
GLint LevelWidth(GLint level) {
  GLint width = 0;
  gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  return width;
}

class Bitmap2DInGl : public TglTestFixture {};

TEST_F(Bitmap2DInGl, WrapAndSwizzleFollowTheVersionAndExtensionFlags) {
  TglBitmap2D texture;
  {
    // Version and extension flags are both off here, so both clamp modes fall back to GL_CLAMP.
    ScopedFlag v12(gl::GL_VERSION_1_2, false), edge(gl::GL_EXT_texture_edge_clamp, false);
    ScopedFlag v13(gl::GL_VERSION_1_3, false), border(gl::GL_ARB_texture_border_clamp, false);
    texture.SetWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_REPEAT);
    EXPECT_EQ(texture.WrapS(), GLenum(GL_CLAMP));
    EXPECT_EQ(texture.WrapT(), GLenum(GL_CLAMP));
    ScopedFlag v14(gl::GL_VERSION_1_4, false), arb(gl::GL_ARB_texture_mirrored_repeat, false),
        ibm(gl::GL_IBM_texture_mirrored_repeat, false);
    EXPECT_EQ(MessageOf<EglBitmap>([&] { texture.SetWrap(GL_REPEAT, GL_MIRRORED_REPEAT, GL_REPEAT); }),
              "SetWrap - Unsupported Texturewrap GL_MIRRORED_REPEAT (T).");
  }
  texture.SetWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRRORED_REPEAT);
  EXPECT_EQ(texture.WrapT(), GLenum(GL_CLAMP_TO_BORDER));
  {
    ScopedFlag arb(gl::GL_ARB_texture_swizzle, false), ext(gl::GL_EXT_texture_swizzle, false),
        v33(gl::GL_VERSION_3_3, false);
    EXPECT_EQ(MessageOf<EglBitmapNotSupported>([&] { texture.SetSwizzle(GL_RED, GL_RED, GL_RED, GL_ONE); }),
              "texture swizzle is not supported");
  }
  EXPECT_EQ(MessageOf<EglBitmap>([&] { texture.SetSwizzle(GL_BLUE, GL_RED, GL_TEXTURE_2D, GL_ONE); }),
            "SetSwizzle - Unknow Swizle Value");
  // The values are stored one by one until the bad third: blue and red are new, while the blue in
  // third place is still the default.
  EXPECT_EQ(texture.Swizzle()[0], GLenum(GL_BLUE));
  EXPECT_EQ(texture.Swizzle()[1], GLenum(GL_RED));
  EXPECT_EQ(texture.Swizzle()[2], GLenum(GL_BLUE));
}

TEST_F(Bitmap2DInGl, ParametersReachGlAsStored) {
  auto image = MakeImage(tfRGBA8ub4, 4, 4);
  TglBitmap2D texture;
  texture.SetWrap(GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_BORDER);
  texture.SetSwizzle(GL_BLUE, GL_GREEN, GL_RED, GL_ONE);
  texture.SetAnisotropic(64);
  texture.SetBorderColor(0.25f, 0.5f, 0.75f, 1.0f);
  // The settings above were made before a GL name existed; GenTexture creates the name and sends
  // them along with the image.
  texture.GenTexture(image.get(), true);
  ASSERT_NE(texture.ID(), 0u);
  texture.Bind(false);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_R), GL_CLAMP_TO_BORDER);
  GLint swizzle[4] = {};
  gl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  EXPECT_EQ(swizzle[0], GL_BLUE);
  EXPECT_EQ(swizzle[3], GL_ONE);
  GLint maxAnisotropy = 0;
  gl::glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
  EXPECT_EQ(texture.Anisotropic(), maxAnisotropy);  // clamped to what GL allows
  EXPECT_EQ(TexParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT), maxAnisotropy);
  GLfloat border[4] = {};
  gl::glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  EXPECT_FLOAT_EQ(border[2], 0.75f);
  EXPECT_TRUE(gl::GL_VERSION_1_4);
  EXPECT_EQ(TexParameter(GL_GENERATE_MIPMAP), GL_TRUE);
  EXPECT_EQ(LevelWidth(1), 2);  // mipmaps were made

  // Without mipmaps the texture is sampled with the reduced filter; the stored one stays.
  texture.SetMipMap(mmNone);
  // The reduced filter keeps the part that applies within one level: GL_NEAREST_MIPMAP_LINEAR is
  // sent as GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR as GL_LINEAR.
  texture.SetFilter(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(texture.FilterMin(), GLenum(GL_NEAREST_MIPMAP_LINEAR));
  texture.SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  {
    ScopedFlag anisotropic(gl::GL_EXT_texture_filter_anisotropic, false);
    texture.SetAnisotropic(4);
    EXPECT_EQ(texture.Anisotropic(), 0);
  }
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Bitmap2DInGl, MipmapsByGenerationOrByGlu) {
  auto image = MakeImage(tfRGB8ub3, 8, 8);
  for (TglBitmapMipmapMode mode : {mmGenerate, mmGluBuild, mmNone}) {
    TglBitmap2D texture;
    texture.SetMipMap(mode);
    texture.GenTexture(image.get(), true);
    texture.Bind(false);
    // An 8x8 image halves to 4, 2 and 1, so level 3 is one pixel wide if the whole chain was built
    // and 0 without mipmaps.
    EXPECT_EQ(LevelWidth(3), mode == mmNone ? 0 : 1) << int(mode);
  }
  // Below GL 1.4 and without the SGIS extension, GLU builds them.
  ScopedFlag v14(gl::GL_VERSION_1_4, false), sgis(gl::GL_SGIS_generate_mipmap, false);
  TglBitmap2D texture;
  texture.GenTexture(image.get(), true);
  texture.Bind(false);
  EXPECT_EQ(LevelWidth(3), 1);
}

// GL may keep fewer bits than a format carries (LUMINANCE4_ALPHA4 in bytes): the steps of the
// format's range that one step of GL's storage spans.
TglBitmapChannelValues GlStorageTolerance(const TFormatDescriptor& d) {
  // Bits of one component in level 0 of the bound texture, so the texture under test has to be
  // bound before the tolerance is computed.
  auto size = [](GLenum name) {
    GLint bits = 0;
    gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &bits);
    return bits;
  };
  // Luminance textures report their bits under luminance and none under red, green or blue, so the
  // larger of the two serves for each colour channel.
  const GLint grey = size(GL_TEXTURE_LUMINANCE_SIZE);
  const GLint bits[4] = {std::max(size(GL_TEXTURE_RED_SIZE), grey), std::max(size(GL_TEXTURE_GREEN_SIZE), grey),
                         std::max(size(GL_TEXTURE_BLUE_SIZE), grey), size(GL_TEXTURE_ALPHA_SIZE)};
  TglBitmapChannelValues tolerance;
  for (int c = 0; c < kChannelCount; ++c) {
    // A channel GL does not store, or stores with at least the format's precision, keeps the
    // default tolerance.
    if (bits[c] <= 0 || bits[c] >= d.Precision()[c]) continue;
    // Half a storage step, rounded up, plus one for rounding. A range of 255 kept in 4 bits has
    // steps of 255 / 15 = 17, giving (17 + 1) / 2 + 1 = 10.
    tolerance[c] = (d.Range()[c] / ((1u << bits[c]) - 1) + 1) / 2 + 1;
  }
  return tolerance;
}

TEST_F(Bitmap2DInGl, EveryFormatUploadsAndReadsBack) {
  // Relies on the enum order: the compressed formats start at tfS3tcDtx1RGBA and have a test of
  // their own.
  for (int f = 1; f < tfS3tcDtx1RGBA; ++f) {
    const auto format = static_cast<TglBitmapFormat>(f);
    // Five pixels of three bytes make a row of 15 bytes, no multiple of GL's default row alignment
    // of 4, so a wrong alignment would show in the pixels.
    auto image = MakeImage(format, 5, 3, f);
    TglBitmap2D texture;
    ASSERT_NO_THROW(texture.GenTexture(image.get(), true)) << BitmapFormatName(format);
    EXPECT_EQ(texture.GetWidth(), 5);
    TglBitmapData back;
    ASSERT_TRUE(texture.GetDataFromTexture(back));
    const TFormatDescriptor& d = TFormatDescriptor::Get(format);
    // GL knows only the internal format, so the read-back returns the table's choice for it, which
    // may differ from the uploaded format when several share one.
    EXPECT_EQ(back.Format(), TglBitmapFormatDescriptor::GetByGlInternalFormat(d.glInternalFormat()).Format());
    if (format == tfDepth24ui1) {
      // 24 bits are kept of the 32-bit words, converted through float: the lowest byte is GL's,
      // and the 24 bits may be off by one.
      for (int i = 0; i < 15; ++i) {
        uint32_t want = 0, got = 0;
        std::memcpy(&want, image->Data() + 4 * i, 4);
        std::memcpy(&got, back.Data() + 4 * i, 4);
        // Shifting by 8 leaves the upper 24 bits, 0x12345678 becoming 0x123456. The widening to 64
        // bits lets the difference go negative instead of wrapping.
        EXPECT_LE(std::abs(int64_t{got >> 8} - int64_t{want >> 8}), 1) << "pixel " << i;
      }
      continue;
    }
    texture.Bind(false);
    ExpectSamePixels(*image, back, BitmapFormatName(format), GlStorageTolerance(d));
  }
}

TEST_F(Bitmap2DInGl, ReadBackOfAnRgb8TextureAndOfOneOutsideTheTable) {
  auto image = MakeImage(tfRGB8ub3, 100, 75);
  TglBitmap2D texture;
  texture.GenTexture(image.get(), true);
  TglBitmapData back;
  ASSERT_TRUE(texture.GetDataFromTexture(back));
  EXPECT_EQ(back.Format(), tfRGB8ub3);
  EXPECT_EQ(back.DataSize(), 22500);
  EXPECT_EQ(std::memcmp(back.Data(), image->Data(), 22500), 0);

  GLuint id = 0;
  gl::glGenTextures(1, &id);
  gl::glBindTexture(GL_TEXTURE_2D, id);
  // No format in the table has this float layout. The read still answers true, but back, which
  // held the previous image, ends with no format and no data.
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 2, 0, GL_RGBA, GL_FLOAT, nullptr);
  {
    TglBitmap2D adopted;
    adopted.SetID(id);
    // The object did not create this name, so it must not delete it; the test does so below.
    adopted.SetDeleteTextureOnFree(false);
    ASSERT_TRUE(adopted.GetDataFromTexture(back));
    EXPECT_EQ(back.Format(), tfEmpty);
    EXPECT_EQ(back.Data(), nullptr);
  }
  EXPECT_TRUE(gl::glIsTexture(id));  // the adopted name is its owner's
  gl::glDeleteTextures(1, &id);
}

TEST_F(Bitmap2DInGl, CompressedImagesOfOddSizesRoundTripWithoutAutomaticMipmaps) {
  for (TglBitmapFormat format : {tfS3tcDtx1RGBA, tfS3tcDtx3RGBA, tfS3tcDtx5RGBA}) {
    TglBitmap2D texture;
    // The texture first holds an RGBA8 image with automatic mipmaps, then the compressed one.
    auto rgba = MakeImage(tfRGBA8ub4, 8, 8);
    // Leaves automatic mipmaps switched on in GL, which the compressed upload into the same object
    // then has to turn off.
    texture.GenTexture(rgba.get(), true);
    auto dxt = MakeImage(format, 6, 5, format);
    texture.GenTexture(dxt.get(), true);
    texture.Bind(false);
    EXPECT_EQ(TexParameter(GL_GENERATE_MIPMAP), GL_FALSE);
    GLint compressedSize = 0;
    gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &compressedSize);
    // Compressed data comes in blocks of 4x4 pixels, so 6x5 takes 2 * 2 = 4 blocks: 32 bytes at 8
    // bytes a block for the first format, 64 at 16 for the others.
    EXPECT_EQ(compressedSize, dxt->DataSize());
    TglBitmapData back;
    ASSERT_TRUE(texture.GetDataFromTexture(back));
    EXPECT_EQ(back.Format(), format);
    EXPECT_EQ(back.GetWidth(), 6);
    ASSERT_EQ(back.DataSize(), dxt->DataSize());
    EXPECT_EQ(std::memcmp(back.Data(), dxt->Data(), dxt->DataSize()), 0) << BitmapFormatName(format);
    // Complete with level 0 alone: sampling it does not give black.
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAX_LEVEL), 0);
    // And a plain image afterwards gets its mipmaps again.
    texture.GenTexture(rgba.get(), true);
    EXPECT_EQ(LevelWidth(1), 4);
  }
}

TEST_F(Bitmap2DInGl, SizeAndPowerOfTwoChecks) {
  auto npot = MakeImage(tfRGB8ub3, 300, 200);
  TglBitmap2D texture;
  EXPECT_NO_THROW(texture.GenTexture(npot.get(), true));
  {
    ScopedFlag v20(gl::GL_VERSION_2_0, false), arb(gl::GL_ARB_texture_non_power_of_two, false);
    TglBitmap2D old;
    EXPECT_EQ(MessageOf<EglBitmapNonPowerOfTwo>([&] { old.GenTexture(npot.get(), true); }),
              "TglBitmap2D.GenTexture - Rendercontex dosn't support non power of two texture.");
    EXPECT_EQ(old.ID(), 0u);
    // False skips the size test and leaves the decision to GL, which takes the image here.
    EXPECT_NO_THROW(old.GenTexture(npot.get(), false));
    TglBitmapData noWidth;
    // A width of -1 counts as not a power of two.
    noWidth.SetData(AllocateBitmapBuffer(3), tfRGB8ub3, -1, 1);
    TglBitmap2D row;
    EXPECT_THROW(row.GenTexture(&noWidth, true), EglBitmapNonPowerOfTwo);
  }
  GLint maxSize = 0;
  gl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  auto wide = MakeImage(tfAlpha8ub1, maxSize + 1, 1);
  TglBitmap2D tooLarge;
  EXPECT_EQ(MessageOf<EglBitmapSizeToLarge>([&] { tooLarge.GenTexture(wide.get(), true); }),
            "TglBitmap2D.GenTexture - The size for the texture is to large. It's may be not conform with the Hardware.");
  EXPECT_EQ(tooLarge.ID(), 0u);
  // Without the test GL itself refuses, and the upload says so.
  EXPECT_THROW(tooLarge.GenTexture(wide.get(), false), EOpenGL);
  // This time the name was created before GL refused the upload, and it stays with the object.
  EXPECT_NE(tooLarge.ID(), 0u);
  TglBitmapData empty;
  // An image without a format is refused even with the size test switched off.
  EXPECT_EQ(MessageOf<EglBitmap>([&] { tooLarge.GenTexture(&empty, false); }),
            "format is not supported by video adapter, please convert before uploading data");
}

TEST_F(Bitmap2DInGl, FreeingDeletesOnlyOwnedNames) {
  auto image = MakeImage(tfRGBA8ub4, 2, 2);
  GLuint id = 0;
  {
    TglBitmap2D owned;
    owned.GenTexture(image.get(), true);
    // Copied out because the object is gone when the name is checked.
    id = owned.ID();
    EXPECT_TRUE(gl::glIsTexture(id));
  }
  EXPECT_FALSE(gl::glIsTexture(id));
}

}  // namespace
}  // namespace tsq
