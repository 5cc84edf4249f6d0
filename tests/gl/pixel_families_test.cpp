/*
 * Checks how the format descriptors write a single pixel to memory and read it back. The tests
 * hand Map or Unmap a byte cursor and a mapping-data handle, then look at the bytes, the channel
 * values and how far the cursor moved. Random pixels are used for the round trip, where Unmap has
 * to undo Map; the other tests compare against fixed values for byte order, grey conversion and
 * the channels Unmap fills in. The last test covers the formats that have no single-pixel access
 * and throw instead.
 */
#include "gl/pixel_families.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gl/bitmap_format_exceptions.h"

namespace tsq {
namespace {

const TFormatDescriptor& D(TglBitmapFormat format) { return TFormatDescriptor::Get(format); }

// A pixel every channel of which the format can hold; grey formats get r = g = b.
TglBitmapPixel RepresentablePixel(const TFormatDescriptor& d, std::mt19937& random) {
  TglBitmapPixel pixel;
  d.PreparePixel(pixel);
  // The AND keeps each value within the channel's range: 31 keeps the low five bits, and a range
  // of 0 makes the channel 0.
  for (int i = 0; i < kChannelCount; ++i) pixel.data[i] = random() & d.Range()[i];
  // Map stores one weighted grey for the three colours, so only equal channels can come back
  // unchanged.
  if (d.IsGrayscale()) pixel.data.g = pixel.data.b = pixel.data.r;
  if (d.Mask().a == d.Mask().r) pixel.data.a = pixel.data.r;  // depth: one value in all four
  return pixel;
}

TEST(PixelFamilies, MapUnmapRoundTripForEveryFormat) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  // Compressed formats throw in Map, so the loop stops before the first of them. A format placed
  // after tfS3tcDtx1RGBA in the enum would not be covered.
  for (int f = 1; f < tfS3tcDtx1RGBA; ++f) {
    const TFormatDescriptor& d = D(static_cast<TglBitmapFormat>(f));
    for (int n = 0; n < 50; ++n) {
      TglBitmapPixel in = RepresentablePixel(d, random);
      // The 0xCD filling reveals an overrun: after a 24-bit pixel, bytes[3] must still hold it.
      // This needs pixels shorter than the 16 bytes.
      std::vector<uint8_t> bytes(16, 0xCD);
      uint8_t* write = bytes.data();
      TglMappingData mapData = d.CreateMappingData();
      d.Map(in, write, mapData);
      ASSERT_EQ(write - bytes.data(), d.BitsPerPixel() / 8) << BitmapFormatName(d.Format());
      EXPECT_EQ(bytes[d.BitsPerPixel() / 8], 0xCD) << "wrote past the pixel";
      TglBitmapPixel out;
      d.PreparePixel(out);
      const uint8_t* read = bytes.data();
      d.Unmap(read, out, mapData);
      ASSERT_EQ(read - bytes.data(), d.BitsPerPixel() / 8);
      d.FreeMappingData(mapData);
      for (int i = 0; i < kChannelCount; ++i) {
        // A channel of range 0 has no stored bits, so whatever Unmap fills in there is not
        // compared.
        if (d.Range()[i] != 0) {
          EXPECT_EQ(out.data[i], in.data[i]) << BitmapFormatName(d.Format()) << " channel " << i;
        }
      }
    }
  }
}

TEST(PixelFamilies, WordsAreLittleEndianInTheTableLayout) {
  struct Case {
    TglBitmapFormat format;
    TglBitmapChannelValues data;
    std::vector<uint8_t> bytes;
  };
  // Each row gives the channels as r, g, b, a and the bytes in memory order. For tfR5G6B5us1, 31
  // << 11 | 0 << 5 | 1 is 0xF801, stored as 01 F8; for tfA2BGR10ui1, 3 << 30 | 0x3FF is
  // 0xC00003FF, stored as FF 03 00 C0.
  const Case cases[] = {
      {tfRGB8ub3, {1, 2, 3, 0}, {1, 2, 3}},
      {tfBGRA8ub4, {1, 2, 3, 4}, {3, 2, 1, 4}},
      {tfARGB8ui1, {1, 2, 3, 4}, {3, 2, 1, 4}},
      {tfRGBA8ui1, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {tfR5G6B5us1, {31, 0, 1, 0}, {0x01, 0xF8}},
      {tfRGB16us3, {0x0102, 0x0304, 0x0506, 0}, {2, 1, 4, 3, 6, 5}},
      {tfBGRA16us4, {0x0102, 0x0304, 0x0506, 0x0708}, {6, 5, 4, 3, 2, 1, 8, 7}},
      {tfLuminance8Alpha8ub2, {9, 9, 9, 200}, {9, 200}},
      {tfAlpha16us1, {0, 0, 0, 0xABCD}, {0xCD, 0xAB}},
      {tfA2BGR10ui1, {0x3FF, 0, 0, 3}, {0xFF, 0x03, 0x00, 0xC0}},
  };
  for (const Case& c : cases) {
    const TFormatDescriptor& d = D(c.format);
    TglBitmapPixel pixel;
    d.PreparePixel(pixel);
    pixel.data = c.data;
    std::vector<uint8_t> bytes(c.bytes.size());
    uint8_t* write = bytes.data();
    TglMappingData mapData = nullptr;
    d.Map(pixel, write, mapData);
    EXPECT_EQ(bytes, c.bytes) << BitmapFormatName(c.format);
  }
}

TEST(PixelFamilies, GreyStaysTheSameGrey) {
  // The weighted luminance of r = g = b must give that value back, at 8 and at 16 bits.
  for (TglBitmapFormat format : {tfLuminance8ub1, tfLuminance16us1, tfDepth16us1}) {
    const TFormatDescriptor& d = D(format);
    // 8-bit formats are tried at all 256 values. At 16 bits the step of 257 also gives 256 values
    // and ends exactly on the maximum, as 255 * 257 = 65535.
    for (uint32_t v = 0; v <= d.Range().r; v += (d.Range().r > 255 ? 257 : 1)) {
      TglBitmapPixel pixel;
      pixel.data = {v, v, v, 0};
      // An 8-bit format writes just the first byte; the zeroed second byte lets the whole word be
      // compared with v on a little-endian machine.
      uint16_t stored = 0;
      auto* write = reinterpret_cast<uint8_t*>(&stored);
      TglMappingData mapData = nullptr;
      d.Map(pixel, write, mapData);
      ASSERT_EQ(stored, v) << BitmapFormatName(format);
    }
  }
  TglBitmapPixel colour;
  colour.data = {10, 20, 30, 0};
  uint8_t grey = 0, *write = &grey;
  TglMappingData mapData = nullptr;
  D(tfLuminance8ub1).Map(colour, write, mapData);
  EXPECT_EQ(grey, 18);  // 18.1 truncated
}

TEST(PixelFamilies, UnmapFillsTheChannelsTheFamilyDefines) {
  TglBitmapPixel pixel;
  // Starting from 7 in every channel shows that Unmap overwrites all four, including those the
  // format does not store.
  pixel.data = {7, 7, 7, 7};
  const uint8_t grey[] = {99, 42};
  const uint8_t* read = grey;
  TglMappingData mapData = nullptr;
  D(tfLuminance8ub1).Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{99, 99, 99, 0}));
  read = grey;
  D(tfAlpha8ub1).Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{0, 0, 0, 99}));
  read = grey;
  D(tfDepth16us1).Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data, (TglBitmapChannelValues{42 * 256 + 99, 42 * 256 + 99, 42 * 256 + 99, 42 * 256 + 99}));
  const uint8_t depth32[] = {1, 2, 3, 4};
  read = depth32;
  D(tfDepth32ui1).Unmap(read, pixel, mapData);
  EXPECT_EQ(pixel.data.a, 0x04030201u);
}

TEST(PixelFamilies, CompressedAndEmptyFormatsRefuseSinglePixels) {
  TglBitmapPixel pixel;
  uint8_t bytes[8] = {};
  uint8_t* write = bytes;
  const uint8_t* read = bytes;
  TglMappingData mapData = nullptr;
  for (TglBitmapFormat format : {tfS3tcDtx1RGBA, tfS3tcDtx3RGBA, tfS3tcDtx5RGBA}) {
    try {
      D(format).Map(pixel, write, mapData);
      FAIL();
    } catch (const EglBitmap& e) {
      EXPECT_EQ(e.Message(), "mapping for compressed formats is not supported");
    }
    EXPECT_THROW(D(format).Unmap(read, pixel, mapData), EglBitmap);
  }
  EXPECT_THROW(D(tfEmpty).Map(pixel, write, mapData), EglBitmap);
  // The cursor must not have moved, so a refused Map leaves the caller's position as it was.
  EXPECT_EQ(write, bytes);
}

}  // namespace
}  // namespace tsq
