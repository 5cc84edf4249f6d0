// Conversions between formats of whole-byte channels take a byte-moving path of their own; it
// must give the very bytes of the per-pixel conversion through the formats' descriptors, for
// every pair of formats, in place (same pixel size) and into a new buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bitmap_test_util.h"
#include "gl/bitmap_data.h"
#include "gl/pixel_math.h"

namespace tsq {
namespace {

using testing_bitmap::MakeImage;

// The per-pixel conversion rule, step by step: a channel the source lacks keeps the
// destination's full range; the others are copied when every range pair is equal (or one side
// empty), shifted right when every source range covers its destination, else rescaled.
struct TReference {
  bool copy = true, shift = true;
  TglBitmapChannelValues from, to;
};

void ReferenceChannels(TglBitmapPixelStep& step) {
  const auto& rule = *static_cast<const TReference*>(step.args);
  for (int i = 0; i < kChannelCount; ++i) {
    if (rule.from[i] == 0) continue;
    uint32_t value = step.source.data[i];
    if (!rule.copy && rule.shift) {
      for (uint32_t range = rule.from[i]; range > rule.to[i] && range != 0; range /= 2) value >>= 1;
    } else if (!rule.copy) {
      value = static_cast<uint32_t>(RoundHalfEven(double(uint64_t{rule.to[i]} * value) / rule.from[i]));
    }
    step.dest.data[i] = value;
  }
}

std::vector<uint8_t> Bytes(const TglBitmapData& data) {
  return std::vector<uint8_t>(data.Data(), data.Data() + data.DataSize());
}

bool Convertible(TglBitmapFormat format) {
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  // The 32-bit depth formats have no channel masks, which a conversion refuses.
  return format != tfEmpty && !d.IsCompressed() && !(d.Mask() == TglBitmapChannelMasks{});
}

TEST(BitmapConvertBytes, EveryFormatPairGivesTheBytesOfThePerPixelConversion) {
  int compared = 0;
  for (int f = 0; f < kBitmapFormatCount; ++f) {
    const auto from = static_cast<TglBitmapFormat>(f);
    if (!Convertible(from)) continue;
    for (int t = 0; t < kBitmapFormatCount; ++t) {
      const auto to = static_cast<TglBitmapFormat>(t);
      if (!Convertible(to) || to == from) continue;
      const TFormatDescriptor& fromD = TFormatDescriptor::Get(from);
      const TFormatDescriptor& toD = TFormatDescriptor::Get(to);
      if (fromD.MaskMatch(toD.Mask()) && fromD.BitsPerPixel() == toD.BitsPerPixel()) continue;  // relabelled
      TReference rule;
      for (int i = 0; i < kChannelCount; ++i) {
        rule.from[i] = fromD.Range()[i], rule.to[i] = toD.Range()[i];
        const bool empty = rule.from[i] == 0 || rule.to[i] == 0;
        rule.copy = rule.copy && (rule.from[i] == rule.to[i] || empty);
        rule.shift = rule.shift && (rule.from[i] >= rule.to[i] || empty);
      }
      auto ours = MakeImage(from, 7, 3, static_cast<uint32_t>(f * 100 + t));
      auto expected = MakeImage(from, 7, 3, static_cast<uint32_t>(f * 100 + t));
      ASSERT_TRUE(ours->ConvertTo(to));
      ASSERT_TRUE(expected->ConvertPixels(*expected, ReferenceChannels, false, to, &rule));
      EXPECT_EQ(ours->Format(), to);
      EXPECT_EQ(ours->GetWidth(), 7);
      EXPECT_EQ(Bytes(*ours), Bytes(*expected)) << "from " << f << " to " << t;
      ++compared;
    }
  }
  EXPECT_GT(compared, 2000);
}

// The byte path's edges: a single row, and the channel widths it carries (8 to 16 bits doubles
// the byte, 16 to 8 keeps the upper byte, a gained 16-bit alpha is opaque).
TEST(BitmapConvertBytes, ByteMovesOfSixteenBitChannelsAndSingleRows) {
  struct TCase {
    TglBitmapFormat from, to;
    std::vector<uint8_t> in, out;
  };
  const std::vector<TCase> cases = {
      {tfRGB8ub3, tfRGBA16us4, {0x12, 0x80, 0xFF}, {0x12, 0x12, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}},
      {tfBGRA16us4, tfRGB8ub3, {1, 0x10, 2, 0x20, 3, 0x30, 4, 0x40}, {0x30, 0x20, 0x10}},
      {tfRGB16us3, tfRGBA16us4, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 0xFF, 0xFF}},
      {tfBGRA8ub4, tfRGBA8ub4, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
      {tfRGBA8ub4, tfBGR8ub3, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 7, 6, 5}},
      {tfRGB8ub3, tfXRGB8ui1, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 0, 6, 5, 4, 0}},
      {tfAlpha8ub1, tfBGRA8ub4, {9, 10}, {0xFF, 0xFF, 0xFF, 9, 0xFF, 0xFF, 0xFF, 10}},
  };
  for (const TCase& c : cases) {
    const int width = static_cast<int>(c.in.size() / (TFormatDescriptor::Get(c.from).BitsPerPixel() / 8));
    TglBitmapBuffer buffer = AllocateBitmapBuffer(static_cast<int64_t>(c.in.size()));
    std::memcpy(buffer.get(), c.in.data(), c.in.size());
    TglBitmapData data;
    data.SetData(std::move(buffer), c.from, width, -1);  // a single row: no height
    ASSERT_TRUE(data.ConvertTo(c.to)) << c.from << " to " << c.to;
    EXPECT_EQ(data.GetHeight(), -1);
    EXPECT_EQ(Bytes(data), c.out) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace tsq
