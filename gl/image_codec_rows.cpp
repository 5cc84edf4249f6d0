/*
 * Repacks bit-field pixels as tightly packed sample rows. BuildCodecRows sizes the output and
 * hands each image row to BuildCodecRow, which copies a row already in the target layout and
 * otherwise reads each pixel as one integer, splits it by shift and mask, and rescales the
 * channels. Grey output takes channel 0 as it is, with no weighting of colours.
 */
#include "gl/image_codec_rows.h"

#include <cstring>

#include "gl/pixel_math.h"

namespace tsq {

namespace {

// A source range of 0 gives 0 instead of dividing by zero. A 5-bit 16 scaled to 8 bits is 16 / 31
// * 255 = 131.6, so 132.
uint32_t Rescale(uint64_t value, uint32_t fromRange, uint32_t toRange) {
  if (fromRange == 0) return 0;
  if (fromRange == toRange) return static_cast<uint32_t>(value);
  return static_cast<uint32_t>(RoundHalfEven(double(value) / fromRange * toRange));
}

void PutSample(uint8_t*& out, uint32_t sample, int bitDepth) {
  if (bitDepth == 16) *out++ = static_cast<uint8_t>(sample >> 8);
  *out++ = static_cast<uint8_t>(sample);
}

// True when every sample of the layout is a whole byte of the pixel, in the layout's order: the
// row is then its own codec row.
bool IsCodecLayout(const TglRawImageDescription& d, const TglCodecLayout& layout) {
  // 16-bit layouts always take the slow path, since pixels hold the low byte first and samples the
  // high byte first.
  if (layout.bitDepth != 8 || d.bitsPerPixel != 8 * layout.Channels()) return false;
  int position = 0;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const bool written = channel == 3 ? layout.alpha : channel == 0 || !layout.grey;
    if (!written) continue;
    // RGB with alpha needs shifts 0, 8, 16 and 24; grey with alpha needs 0 and 8.
    if (d.precision[channel] != 8 || d.shift[channel] != 8 * position) return false;
    ++position;
  }
  return true;
}

}  // namespace

void BuildCodecRow(const TglRawImageDescription& d, const uint8_t* in, const TglCodecLayout& layout, uint8_t* out) {
  if (IsCodecLayout(d, layout)) {
    std::memcpy(out, in, static_cast<size_t>(layout.RowBytes(d.width)));
    return;
  }
  const int pixelBytes = d.bitsPerPixel / 8;
  const uint32_t target = layout.bitDepth == 16 ? 65535 : 255;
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

std::vector<uint8_t> BuildCodecRows(const TglRawImage& image, const TglCodecLayout& layout) {
  const TglRawImageDescription& d = image.Description();
  const int64_t rowBytes = layout.RowBytes(d.width);
  std::vector<uint8_t> rows(static_cast<size_t>(rowBytes * d.height));
  // Source rows step by their padded stride, output rows by rowBytes alone.
  for (int32_t y = 0; y < d.height; ++y) BuildCodecRow(d, image.Row(y), layout, rows.data() + y * rowBytes);
  return rows;
}

}  // namespace tsq
