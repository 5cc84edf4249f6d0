/*
 * Checks the table of pixel formats: the properties of each descriptor, the values derived from
 * precision and shift, the size calculations and the lookups that lead back from a layout or a GL
 * format to a descriptor. Descriptors are shared objects reached by their ordinal, so tests
 * compare addresses as well as values. The order of the ordinals matters, because lookups use it
 * to choose between formats with equal layouts. The last tests cover pixels, their conversion
 * between ranges, and access from several threads.
 */
#include "gl/format_descriptor.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

const TFormatDescriptor& D(TglBitmapFormat format) { return TFormatDescriptor::Get(format); }

TEST(FormatDescriptor, EveryFormatDescribesItself) {
  for (int i = 0; i < kBitmapFormatCount; ++i) {
    auto format = static_cast<TglBitmapFormat>(i);
    const TFormatDescriptor& d = D(format);
    EXPECT_EQ(d.Format(), format) << i;
    // The compressed formats must stay together at the end of the enumeration, from tfS3tcDtx1RGBA
    // on. A new uncompressed format placed after it would break this.
    EXPECT_EQ(d.IsCompressed(), format >= tfS3tcDtx1RGBA) << i;
    EXPECT_FLOAT_EQ(d.BytesPerPixel(), d.BitsPerPixel() / 8.0f) << i;
    if (d.IsCompressed() || format == tfEmpty) continue;
    // A partner with alpha has alpha; a format without alpha is its own partner without.
    EXPECT_TRUE(D(d.WithAlpha()).HasAlpha() || d.WithAlpha() == tfEmpty) << i;
    if (!d.HasAlpha()) {
      EXPECT_EQ(d.WithoutAlpha(), format) << i;
    }
  }
  EXPECT_EQ(D(tfXRGB8ui1).WithAlpha(), tfARGB8ui1);
  EXPECT_EQ(D(tfS3tcDtx5RGBA).Format(), tfS3tcDtx5RGBA);
  EXPECT_EQ(D(tfS3tcDtx5RGBA).glInternalFormat(), GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));
  EXPECT_FLOAT_EQ(D(tfS3tcDtx1RGBA).BytesPerPixel(), 0.5f);
  EXPECT_TRUE(D(tfEmpty).IsEmpty());
  EXPECT_FALSE(D(tfAlpha8ub1).IsEmpty());
  // Both classes hand out the same object, not equal copies.
  EXPECT_EQ(&TglBitmapFormatDescriptor::GetByFormat(tfRGB8ub3), &D(tfRGB8ub3));
  // An ordinal outside the table gives the empty format's descriptor and no exception.
  EXPECT_EQ(TglBitmapFormatDescriptor::GetByFormat(static_cast<TglBitmapFormat>(200)).Format(), tfEmpty);
}

TEST(FormatDescriptor, DerivedRangesMasksAndChannels) {
  const auto& rgba = D(tfA2RGB10ui1);
  // A channel's range is 2 to the power of its precision, less 1, and its mask is that range moved
  // up by the shift. Red has 10 bits at bit 20: 1023 shifted by 20 is 0x3FF00000. Alpha has 2 bits
  // at bit 30: 3 becomes 0xC0000000.
  EXPECT_EQ(rgba.Range(), (TglBitmapChannelValues{1023, 1023, 1023, 3}));
  EXPECT_EQ(rgba.Mask(), (TglBitmapChannelMasks{0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}));
  EXPECT_EQ(rgba.ChannelCount(), 4);
  // Luminance counts as red, green and blue sharing the same bits, hence three channels and not
  // one.
  EXPECT_EQ(D(tfLuminance8ub1).ChannelCount(), 3);
  EXPECT_TRUE(D(tfLuminance8ub1).IsGrayscale());
  EXPECT_TRUE(D(tfLuminance16Alpha16us2).IsGrayscale());
  EXPECT_FALSE(D(tfR3G3B2ub1).IsGrayscale());
  EXPECT_FALSE(D(tfAlpha8ub1).HasColor());
  EXPECT_TRUE(D(tfAlpha8ub1).HasAlpha());
  // 32 bits of precision wrap to an empty range; 16 do not.
  for (TglBitmapFormat depth : {tfDepth24ui1, tfDepth32ui1}) {
    EXPECT_EQ(D(depth).Range(), TglBitmapChannelValues{});
    EXPECT_EQ(D(depth).Mask(), TglBitmapChannelMasks{});
  }
  EXPECT_EQ(D(tfDepth16us1).Range(), (TglBitmapChannelValues{65535, 65535, 65535, 65535}));
}

TEST(FormatDescriptor, WideFormatsKeepAMaskPerChannel) {
  // Red and blue of the 16-bit formats sit above bit 31; each keeps its own place.
  EXPECT_EQ(D(tfRGB16us3).Mask(), (TglBitmapChannelMasks{0xFFFF, 0xFFFF0000, 0xFFFF00000000, 0}));
  EXPECT_EQ(D(tfBGR16us3).Mask(), (TglBitmapChannelMasks{0xFFFF00000000, 0xFFFF0000, 0xFFFF, 0}));
  EXPECT_EQ(D(tfRGBA16us4).Mask().a, 0xFFFF000000000000u);
  EXPECT_FALSE(D(tfRGB16us3).MaskMatch(D(tfBGR16us3).Mask()));
  EXPECT_FALSE(D(tfRGBA16us4).MaskMatch(D(tfBGRA16us4).Mask()));
  EXPECT_EQ(TFormatDescriptor::GetFromMask(D(tfRGB16us3).Mask()).Format(), tfRGB16us3);
  EXPECT_EQ(TFormatDescriptor::GetFromMask(D(tfBGRA16us4).Mask()).Format(), tfBGRA16us4);
}

TEST(FormatDescriptor, GetSizeIsExact) {
  // GetSize counts bits and rounds up to whole bytes: 9 pixels of 4 bits are 36 bits, so 5 bytes.
  // It knows nothing of blocks; GetImageSize does.
  EXPECT_EQ(D(tfS3tcDtx1RGBA).GetSize(3, 3), 5);
  EXPECT_EQ(D(tfRGB8ub3).GetSize(0, 5), 0);
  EXPECT_EQ(D(tfRGB8ub3).GetSize(5, -1), 0);
  // The result, 50380809, lies above the range in which a float holds every integer, so a
  // calculation through the float BytesPerPixel would be off. The next size, 34358689800, does not
  // fit in 32 bits.
  EXPECT_EQ(D(tfRGB8ub3).GetSize(4097, 4099), int64_t{3} * 4097 * 4099);
  EXPECT_EQ(D(tfRGBA16us4).GetSize(65535, 65535), int64_t{8} * 65535 * 65535);
  // A dimension without any side set has size 0. With just a width it counts as one row, and a
  // height explicitly set to 0 counts as one row too.
  TglBitmapDimension row;
  EXPECT_EQ(D(tfRGB8ub3).GetSize(row), 0);
  row.SetWidth(10);
  EXPECT_EQ(D(tfRGB8ub3).GetSize(row), 30);
  TglBitmapDimension zeroHeight;
  zeroHeight.SetWidth(4);
  zeroHeight.SetHeight(0);
  EXPECT_EQ(D(tfRGBA8ub4).GetSize(zeroHeight), 16);
}

// Sides are rounded up to multiples of 4 first. 6 x 6 pixels take 2 x 2 blocks of 8 bytes, 32 in
// all; 5 x 9 pixels take 2 x 3 blocks of 16 bytes. Uncompressed formats get their plain size, 3 x
// 3 x 3 = 27.
TEST(FormatDescriptor, CompressedImagesOccupyWholeBlocks) {
  EXPECT_EQ(D(tfS3tcDtx1RGBA).GetImageSize(8, 4), 16);
  EXPECT_EQ(D(tfS3tcDtx1RGBA).GetImageSize(6, 6), 32);
  EXPECT_EQ(D(tfS3tcDtx3RGBA).GetImageSize(1, 1), 16);
  EXPECT_EQ(D(tfS3tcDtx5RGBA).GetImageSize(5, 9), 2 * 3 * 16);
  EXPECT_EQ(D(tfS3tcDtx5RGBA).GetImageSize(0, 9), 0);
  EXPECT_EQ(D(tfRGB8ub3).GetImageSize(3, 3), 27);
}

TEST(FormatDescriptor, LayoutLookupsPreferTheHighestOrdinal) {
  struct Case {
    TglBitmapChannelBytes precision, shift;
    int32_t bits;
    TglBitmapFormat expected;
  };
  // Several formats can share a layout, and the later one wins. A bit count of 0 matches any pixel
  // size, which is why the same shifts give tfRGB8ub3 for 24 bits but tfXBGR8ui1 for 0. Zero
  // precisions with 4 bits reach a compressed format, so callers must not pass such a layout for
  // plain pixels.
  const Case cases[] = {
      {{8, 8, 8, 8}, {0, 8, 16, 24}, 32, tfABGR8ui1},
      {{8, 8, 8, 0}, {0, 0, 0, 0}, 8, tfLuminance8ub1},
      {{0, 0, 0, 8}, {0, 0, 0, 0}, 8, tfAlpha8ub1},
      {{8, 8, 8, 8}, {0, 0, 0, 8}, 16, tfLuminance8Alpha8ub2},
      {{16, 16, 16, 16}, {0, 0, 0, 16}, 32, tfLuminance16Alpha16us2},
      {{8, 8, 8, 0}, {0, 8, 16, 0}, 24, tfRGB8ub3},
      {{8, 8, 8, 0}, {0, 8, 16, 0}, 32, tfXBGR8ui1},
      {{8, 8, 8, 0}, {0, 8, 16, 0}, 0, tfXBGR8ui1},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 4, tfS3tcDtx1RGBA},
      {{5, 5, 5, 5}, {0, 5, 10, 15}, 16, tfEmpty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFormatDescriptor::GetFromPrecShift(c.precision, c.shift, c.bits).Format(), c.expected)
        << BitmapFormatName(c.expected);
  }
  // The lookup need not return the format it started from: tfRGBA8ub4 has the masks of tfABGR8ui1,
  // which comes later.
  EXPECT_EQ(TFormatDescriptor::GetFromMask(D(tfRGBA8ub4).Mask()).Format(), tfABGR8ui1);
  EXPECT_EQ(TFormatDescriptor::GetFromMask({0xF800, 0x7E0, 0x1F, 0}, 16).Format(), tfR5G6B5us1);
  EXPECT_EQ(TFormatDescriptor::GetFromMask({0xF800, 0x7E0, 0x1F, 0}, 32).Format(), tfEmpty);
  EXPECT_EQ(TFormatDescriptor::GetFromMask({0xFF, 0xFF, 0xFF, 0}, 8).Format(), tfLuminance8ub1);
  EXPECT_EQ(TFormatDescriptor::GetFromMask({0xFF0000, 0xFF00, 0xFF, 0}, 24).Format(), tfBGR8ub3);
  EXPECT_EQ(TFormatDescriptor::GetFromMask({0xFF0000, 0xFF00, 0xFF, 0}, 32).Format(), tfXRGB8ui1);
  try {
    TFormatDescriptor::GetFromMask({});
    FAIL() << "zero masks were accepted";
  } catch (const EglBitmap& e) {
    EXPECT_EQ(e.Message(), "FormatCheckFormat - All Masks are 0");
  }
}

// The choice runs opposite to the layout lookups: GL_RGBA8 gives tfRGBA8ub4, not the later
// tfABGR8ui1. A GL format that no entry uses gives tfEmpty.
TEST(FormatDescriptor, GlInternalFormatLookupTakesTheLowestOrdinal) {
  using D2 = TglBitmapFormatDescriptor;
  EXPECT_EQ(D2::GetByGlInternalFormat(GL_RGBA8).Format(), tfRGBA8ub4);
  EXPECT_EQ(D2::GetByGlInternalFormat(GL_RGB8).Format(), tfRGB8ub3);
  EXPECT_EQ(D2::GetByGlInternalFormat(GL_RGB5_A1).Format(), tfRGB5A1us1);
  EXPECT_EQ(D2::GetByGlInternalFormat(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT).Format(), tfS3tcDtx5RGBA);
  EXPECT_EQ(D2::GetByGlInternalFormat(GL_RGBA32F).Format(), tfEmpty);
}

TEST(FormatDescriptor, PreparePixelStartsAtFullRange) {
  TglBitmapPixel pixel;
  pixel.data = {1, 2, 3, 4};
  // The old channel values are overwritten, so a caller must prepare the pixel before filling it
  // in.
  D(tfRGB5A1us1).PreparePixel(pixel);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{31, 31, 31, 1}));
  EXPECT_EQ(pixel.range, pixel.data);
  EXPECT_EQ(pixel.format, tfRGB5A1us1);
}

TEST(FormatDescriptor, ConvertPixelRangeRescalesChannelsThatDiffer) {
  TglBitmapPixel pixel;
  pixel.data = {31, 16, 30, 7};
  // Results are rounded to the nearest integer: 16 / 63 of 255 is 64.8 and becomes 65, 30 / 31 of
  // 255 is 246.8 and becomes 247.
  ConvertPixelRange(pixel, D(tfR5G6B5us1), D(tfRGBA8ub4));
  // red 31/31, green 16/63, blue 30/31 of 255; alpha has no source range.
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{255, 65, 247, 0}));
  pixel.data = {200, 100, 50, 128};
  ConvertPixelRange(pixel, D(tfRGBA8ub4), D(tfRGBA8ui1));
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{200, 100, 50, 128}));
  // Going down to 4 bits, red 1 / 31 of 15 is 0.48 and vanishes, while green 16 / 31 of 15 is 7.7
  // and becomes 8. The single alpha bit becomes the full 15.
  pixel.data = {1, 16, 0, 1};
  ConvertPixelRange(pixel, D(tfRGB5A1us1), D(tfRGBA4us1));
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{0, 8, 0, 15}));
}

TEST(FormatDescriptor, SharedDescriptorsAreBuiltOnceAcrossThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so no element moves, and each thread fills just its own set
  // without a lock.
  std::vector<std::set<const void*>> seen(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = kBitmapFormatCount - 1; i >= 0; --i) seen[t].insert(&D(static_cast<TglBitmapFormat>(i)));
    });
  }
  for (auto& thread : threads) thread.join();
  // Equal sets of addresses mean that no thread was given a descriptor of its own. The size check
  // then shows that no two formats share one.
  for (int t = 1; t < 8; ++t) EXPECT_EQ(seen[t], seen[0]);
  EXPECT_EQ(seen[0].size(), size_t(kBitmapFormatCount));
}

}  // namespace
}  // namespace tsq
