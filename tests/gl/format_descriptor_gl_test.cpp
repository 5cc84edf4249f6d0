// The format table against real GL: each format's pixels, uploaded with its GL format and data
// type, must read back as the channel values its descriptor unpacks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bitmap_test_util.h"
#include "gl_test_fixture.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;
using testing_bitmap::PixelAt;

class FormatTableInGl : public TglTestFixture {};

// What GL reports for a channel the format has no bits for: 0 for colour, 1 for alpha.
float ExpectedChannel(const TglBitmapPixel& pixel, const TFormatDescriptor& d, int channel) {
  if (d.Range()[channel] == 0) return channel == 3 ? 1.0f : 0.0f;
  return static_cast<float>(double(pixel.data[channel]) / d.Range()[channel]);
}

TEST_F(FormatTableInGl, EveryColourFormatReadsBackAsItsDescriptorUnpacksIt) {
  constexpr int kWidth = 7, kHeight = 3;
  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  int checked = 0;
  for (int f = 1; f < tfDepth16us1; ++f) {
    const auto format = static_cast<TglBitmapFormat>(f);
    const TFormatDescriptor& d = TFormatDescriptor::Get(format);
    auto image = MakeImage(format, kWidth, kHeight, f);
    // A float internal format keeps every bit, so the check is of the layout, not of GL's storage.
    // Without alpha it is RGB: the unused bits that GL's format calls alpha are dropped.
    gl::glTexImage2D(GL_TEXTURE_2D, 0, d.HasAlpha() ? GL_RGBA32F : GL_RGB32F, kWidth, kHeight, 0, d.glFormat(), d.glDataFormat(), image->Data());
    ASSERT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR)) << BitmapFormatName(format);
    std::vector<float> back(kWidth * kHeight * 4);
    gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, back.data());
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const TglBitmapPixel pixel = PixelAt(*image, i);
      for (int c = 0; c < kChannelCount; ++c) {
        const float tolerance = d.Range()[c] == 0 ? 1e-6f : 0.25f / d.Range()[c];
        ASSERT_NEAR(back[i * 4 + c], ExpectedChannel(pixel, d, c), tolerance)
            << BitmapFormatName(format) << " pixel " << i << " channel " << c;
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, 54);
  gl::glDeleteTextures(1, &texture);
}

TEST_F(FormatTableInGl, DepthFormatsReadBackTheirDepth) {
  constexpr int kWidth = 4, kHeight = 2;
  for (TglBitmapFormat format : {tfDepth16us1, tfDepth24ui1, tfDepth32ui1}) {
    const TFormatDescriptor& d = TFormatDescriptor::Get(format);
    auto image = MakeImage(format, kWidth, kHeight, format);
    GLuint texture = 0;
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(GL_TEXTURE_2D, texture);
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(d.glInternalFormat()), kWidth, kHeight, 0, d.glFormat(),
                     d.glDataFormat(), image->Data());
    ASSERT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR)) << BitmapFormatName(format);
    std::vector<float> back(kWidth * kHeight);
    gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, back.data());
    const double full = d.BitsPerPixel() == 16 ? 65535.0 : 4294967295.0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      uint64_t raw = 0;
      std::memcpy(&raw, image->Data() + i * d.BitsPerPixel() / 8, d.BitsPerPixel() / 8);
      // 24 stored bits and float rounding leave a few millionths.
      EXPECT_NEAR(back[i], raw / full, 1e-5) << BitmapFormatName(format) << " pixel " << i;
    }
    gl::glDeleteTextures(1, &texture);
  }
}

}  // namespace
}  // namespace tsq
