/*
 * Derives a format's ranges, masks and byte sizes from a few table values, and rescales or
 * prepares pixels with them. SetValues comes first and CalcValues second, so any later change to
 * precision, shift or bits per pixel needs CalcValues again. Sizes are counted in bits and rounded
 * up, while compressed images count whole blocks.
 */
#include "gl/format_descriptor.h"

#include "gl/bitmap_format_exceptions.h"
#include "gl/pixel_math.h"

namespace tsq {

void TglBitmapFormatDescriptor::SetValues() {
  bytesPerPixel_ = 0;
  channelCount_ = 0;
  mask_ = {};
  range_ = {};
  format_ = withAlpha_ = withoutAlpha_ = tfEmpty;
  bitsPerPixel_ = 0;
  isCompressed_ = false;
  precision_ = {};
  shift_ = {};
  glFormat_ = glInternalFormat_ = glDataFormat_ = 0;
}

void TglBitmapFormatDescriptor::CalcValues() {
  // A float, since 4 bits per pixel give 0.5 bytes.
  bytesPerPixel_ = bitsPerPixel_ * 0.125f;
  channelCount_ = 0;
  for (int i = 0; i < kChannelCount; ++i) {
    if (precision_[i] > 0) ++channelCount_;
    range_[i] = ChannelRange(precision_[i]);
    mask_[i] = ChannelMask(range_[i], shift_[i]);
  }
}

int64_t TglBitmapFormatDescriptor::GetSize(int32_t width, int32_t height) const {
  if (width < 1 || height < 1) return 0;
  // Multiplied in 64 bits, as the bit count of a large image overflows 32.
  int64_t bits = int64_t{width} * height * bitsPerPixel_;
  return (bits + 7) / 8;
}

int64_t TglBitmapFormatDescriptor::GetSize(const TglBitmapDimension& size) const {
  if (!size.HasWidth() && !size.HasHeight()) return 0;
  int32_t width = size.HasWidth() && size.width > 0 ? size.width : 1;
  int32_t height = size.HasHeight() && size.height > 0 ? size.height : 1;
  return GetSize(width, height);
}

int64_t TglBitmapFormatDescriptor::GetImageSize(int32_t width, int32_t height) const {
  if (!isCompressed_ || width < 1 || height < 1) return GetSize(width, height);
  const int64_t blockBytes = 16 * int64_t{bitsPerPixel_} / 8;
  // At 4 bits per pixel a 5 x 5 image takes 2 x 2 blocks of 8 bytes, 32 in all, where GetSize
  // gives 13.
  return (int64_t{width} + 3) / 4 * ((int64_t{height} + 3) / 4) * blockBytes;
}

int64_t TglBitmapFormatDescriptor::GetImageSize(const TglBitmapDimension& size) const {
  if (!size.HasWidth() && !size.HasHeight()) return 0;
  int32_t width = size.HasWidth() && size.width > 0 ? size.width : 1;
  int32_t height = size.HasHeight() && size.height > 0 ? size.height : 1;
  return GetImageSize(width, height);
}

bool TFormatDescriptor::MaskMatch(const TglBitmapChannelMasks& mask) const {
  // Four zero masks would match formats without channel bits, such as the compressed ones, so they
  // raise.
  if (mask.r == 0 && mask.g == 0 && mask.b == 0 && mask.a == 0) {
    throw EglBitmap("FormatCheckFormat - All Masks are 0");
  }
  return mask == mask_;
}

void TFormatDescriptor::PreparePixel(TglBitmapPixel& pixel) const {
  pixel = {};
  pixel.data = range_;
  pixel.range = range_;
  pixel.format = format_;
}

void ConvertPixelRange(TglBitmapPixel& pixel, const TglBitmapFormatDescriptor& source,
                       const TglBitmapFormatDescriptor& destination) {
  for (int i = 0; i < kChannelCount; ++i) {
    uint32_t from = source.Range()[i];
    uint32_t to = destination.Range()[i];
    if (from == to) continue;
    // From range 31 to 255, 16 becomes 131.6 and so 132. A channel the source lacks becomes 0,
    // alpha included, without dividing by its zero range.
    pixel.data[i] = from == 0 ? 0 : static_cast<uint32_t>(RoundHalfEven(double(pixel.data[i]) / from * to));
  }
}

}  // namespace tsq
