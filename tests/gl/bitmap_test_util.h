/*
 * Builds repeatable test images and compares two of them, whatever formats they are in. Pixels are
 * written and read through the format descriptor's Map and Unmap, so the comparison works on
 * channel values and not on byte layout. Compressed data and formats with empty ranges have no
 * channels to compare and fall back to raw bytes.
 */
#pragma once
// Small helpers of the bitmap data tests: images of known pixels and pixel-wise comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"

namespace tsq::testing_bitmap {

// An image whose every pixel is valid for the format (unused bits 0, grey channels equal).
inline std::unique_ptr<TglBitmapData> MakeImage(TglBitmapFormat format, int32_t width, int32_t height,
                                                uint32_t seed = 1) {
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const int64_t size = d.GetImageSize(width, height);
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size);
  // The same seed gives the same image, so two calls can supply equal inputs for two ways of
  // converting.
  std::mt19937 random(seed);
  if (d.IsCompressed()) {
    for (int64_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(random());
  } else {
    uint8_t* out = buffer.get();
    TglMappingData map = nullptr;
    // Both sides must be positive here: a side of -1 makes the product negative and no pixel is
    // written.
    for (int64_t i = 0; i < int64_t{width} * height; ++i) {
      TglBitmapPixel pixel;
      d.PreparePixel(pixel);
      // Masking with the range keeps a value within it: for a range of 31, only the low five bits
      // of the random number remain.
      for (int c = 0; c < kChannelCount; ++c) pixel.data[c] = random() & d.Range()[c];
      if (d.IsGrayscale()) pixel.data.g = pixel.data.b = pixel.data.r;
      // Where alpha and red occupy the same bits, they must agree, or the pixel could not be read
      // back as it was written.
      if (d.Mask().a == d.Mask().r) pixel.data.a = pixel.data.r;
      if (d.Range() == TglBitmapChannelValues{}) {  // 32-bit depth: one value in r, g and b
        pixel.data.r = pixel.data.g = pixel.data.b = static_cast<uint32_t>(random());
      }
      d.Map(pixel, out, map);
    }
  }
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), format, width, height);
  return data;
}

inline TglBitmapPixel PixelAt(const TglBitmapData& data, int64_t index) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  // Multiplying before dividing gives the byte offset, with no padding between rows: pixel 5 at 24
  // bits starts at byte 15.
  const uint8_t* at = data.Data() + index * d.BitsPerPixel() / 8;
  TglBitmapPixel pixel;
  d.PreparePixel(pixel);
  TglMappingData map = nullptr;
  d.Unmap(at, pixel, map);
  return pixel;
}

// Every channel the original has must come back with its value (after rescaling to its range),
// within tolerance steps of that range.
inline void ExpectSamePixels(const TglBitmapData& original, const TglBitmapData& loaded, const std::string& what,
                             const TglBitmapChannelValues& tolerance = {}) {
  ASSERT_EQ(loaded.GetWidth(), original.GetWidth()) << what;
  ASSERT_EQ(loaded.GetHeight(), original.GetHeight()) << what;
  const TFormatDescriptor& o = original.GetFormatDescriptor();
  const TFormatDescriptor& l = loaded.GetFormatDescriptor();
  if (o.IsCompressed() || o.Range() == TglBitmapChannelValues{}) {
    // Dimension and pixel size are now both equal, so the byte comparison cannot run past the end
    // of the loaded data.
    ASSERT_EQ(l.BitsPerPixel(), o.BitsPerPixel()) << what;
    EXPECT_EQ(std::memcmp(loaded.Data(), original.Data(), original.DataSize()), 0) << what;
    return;
  }
  for (int c = 0; c < kChannelCount; ++c) {
    if (o.Range()[c] != 0) {
      ASSERT_NE(l.Range()[c], 0u) << what << ": channel " << c << " lost";
    }
  }
  // A side that is 0 or not set counts as one, so a row 10 wide without a height still has 10
  // pixels compared.
  const int64_t count = int64_t{std::max(original.GetWidth(), 1)} * std::max(original.GetHeight(), 1);
  for (int64_t i = 0; i < count; ++i) {
    TglBitmapPixel want = PixelAt(original, i);
    TglBitmapPixel got = PixelAt(loaded, i);
    // The loaded value is brought to the original's range first, so 255 in an 8-bit channel
    // matches 31 in a 5-bit one.
    ConvertPixelRange(got, l, o);
    for (int c = 0; c < kChannelCount; ++c) {
      if (o.Range()[c] != 0) {
        // The values are unsigned, so the smaller is subtracted from the larger; 3 - 5 would wrap
        // to a huge number. Without a given tolerance the values must be equal.
        ASSERT_LE(std::max(got.data[c], want.data[c]) - std::min(got.data[c], want.data[c]), tolerance[c])
            << what << ": pixel " << i << " channel " << c << ": " << got.data[c] << " for " << want.data[c];
      }
    }
  }
}

inline void WriteBytes(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
  // Old content is cleared first so that a shorter new file leaves no tail behind, and the rewind
  // lets a reader start at the first byte.
  stream.Clear();
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
}

inline std::vector<uint8_t> StreamBytes(const TMemoryStream& stream) {
  std::string s = stream.ToString();
  return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace tsq::testing_bitmap
