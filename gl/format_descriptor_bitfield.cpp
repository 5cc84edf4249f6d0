/*
 * Packs and unpacks pixels whose channels lie in freely chosen bit fields. One of the
 * SetCustomValues calls has to come first, as Map and Unmap work from the shifts and the ranges
 * that CalcValues derives there.
 */
#include "gl/format_descriptor_bitfield.h"

#include "foundation/format.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/pixel_math.h"

namespace tsq {

void TbmpBitfieldFormat::SetCustomValues(int32_t bitsPerPixel, const TglBitmapChannelMasks& mask) {
  for (int i = 0; i < kChannelCount; ++i) {
    // The mask 0x07E0 gives shift 5 and precision 6. The set bits must be adjacent, since their
    // count is taken as the field's width.
    shift_[i] = static_cast<uint8_t>(TrailingZeroBits(mask[i]));
    precision_[i] = static_cast<uint8_t>(CountSetBits(mask[i]));
  }
  bitsPerPixel_ = bitsPerPixel;
  CalcValues();
}

void TbmpBitfieldFormat::SetCustomValues(int32_t bitsPerPixel, const TglBitmapChannelBytes& precision,
                                         const TglBitmapChannelBytes& shift) {
  bitsPerPixel_ = bitsPerPixel;
  precision_ = precision;
  shift_ = shift;
  CalcValues();
}

void TbmpBitfieldFormat::CheckPixelSize() const {
  if (bitsPerPixel_ != 8 && bitsPerPixel_ != 16 && bitsPerPixel_ != 32 && bitsPerPixel_ != 64) {
    throw EglBitmap(tsq::Format("invalid pixel size: %d", bitsPerPixel_));
  }
}

void TbmpBitfieldFormat::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  CheckPixelSize();
  // 64 bits wide, so that fields above bit 31 of a 64-bit pixel survive.
  uint64_t value = 0;
  // Masking with the range keeps a value that is too large out of the neighbouring field.
  for (int i = 0; i < kChannelCount; ++i) value |= ShiftLeft64(pixel.data[i] & range_[i], shift_[i]);
  // Least significant byte first on any host: 0xF800 at 16 bits is written as 00, then F8.
  for (int byte = 0; byte < bitsPerPixel_ / 8; ++byte) *data++ = static_cast<uint8_t>(value >> (8 * byte));
}

void TbmpBitfieldFormat::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  CheckPixelSize();
  uint64_t value = 0;
  for (int byte = 0; byte < bitsPerPixel_ / 8; ++byte) value |= uint64_t{*data++} << (8 * byte);
  for (int i = 0; i < kChannelCount; ++i) {
    // A channel of precision 0 has range 0 and so reads as 0.
    pixel.data[i] = static_cast<uint32_t>(ShiftRight64(value, shift_[i]) & range_[i]);
  }
}

}  // namespace tsq
