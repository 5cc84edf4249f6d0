#include "gl/image_codec_rows.h"

#include "gl/pixel_math.h"

namespace tsq {

namespace {

uint32_t Rescale(uint64_t value, uint32_t fromRange, uint32_t toRange) {
  if (fromRange == 0) return 0;
  if (fromRange == toRange) return static_cast<uint32_t>(value);
  return static_cast<uint32_t>(RoundHalfEven(double(value) / fromRange * toRange));
}

void PutSample(uint8_t*& out, uint32_t sample, int bitDepth) {
  if (bitDepth == 16) *out++ = static_cast<uint8_t>(sample >> 8);
  *out++ = static_cast<uint8_t>(sample);
}

}  // namespace

std::vector<uint8_t> BuildCodecRows(const TglRawImage& image, const TglCodecLayout& layout) {
  const TglRawImageDescription& d = image.Description();
  const int pixelBytes = d.bitsPerPixel / 8;
  const uint32_t target = layout.bitDepth == 16 ? 65535 : 255;
  std::vector<uint8_t> rows(static_cast<size_t>(layout.RowBytes(d.width) * d.height));
  uint8_t* out = rows.data();
  for (int32_t y = 0; y < d.height; ++y) {
    const uint8_t* in = image.Row(y);
    for (int32_t x = 0; x < d.width; ++x, in += pixelBytes) {
      const uint64_t value = ReadPixelValue(in, pixelBytes);
      uint32_t samples[kChannelCount];
      for (int i = 0; i < kChannelCount; ++i) {
        const uint32_t range = ChannelRange(d.precision[i]);
        samples[i] = Rescale(ShiftRight64(value, d.shift[i]) & range, range, target);
      }
      if (layout.grey) {
        PutSample(out, samples[0], layout.bitDepth);
      } else {
        for (int i = 0; i < 3; ++i) PutSample(out, samples[i], layout.bitDepth);
      }
      if (layout.alpha) PutSample(out, samples[3], layout.bitDepth);
    }
  }
  return rows;
}

}  // namespace tsq
