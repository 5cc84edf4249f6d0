/*
 * Turns pixels into palette indices and indices back into colours. SetCustomValues lays out the
 * bit fields, then CalcColorTable fills the table from them or SetColorTable puts in a ready one.
 * Unmap looks colours up in that table, while Map computes the index from the pixel's bits and
 * does not consult it.
 */
#include "gl/format_descriptor_color_table.h"

#include <cstdint>

#include "gl/bitmap_format_exceptions.h"
#include "gl/pixel_math.h"

namespace tsq {

namespace {

constexpr int kColorTableSize = 256;

// Scales one bit field of the index to 0..255: with shift 5 and range 7, index 0x60 holds 3, and 3
// / 7 * 255 gives 109.
uint8_t ScaledField(uint32_t index, uint8_t shift, uint32_t range) {
  if (range == 0) return 0;
  uint32_t field = static_cast<uint32_t>(ShiftRight64(index, shift) & range);
  return static_cast<uint8_t>(RoundHalfEven(double(field) / range * 255));
}

[[noreturn]] void RaiseOnly8Bit() {
  throw EglBitmapUnsupportedFormat("color table are only supported for 8bit formats");
}

}  // namespace

// Leaves the colour table as it was, so a new layout needs CalcColorTable or SetColorTable after
// it.
void TbmpColorTableFormat::SetCustomValues(TglBitmapFormat format, int32_t bitsPerPixel,
                                           const TglBitmapChannelBytes& precision,
                                           const TglBitmapChannelBytes& shift) {
  format_ = format;
  bitsPerPixel_ = bitsPerPixel;
  precision_ = precision;
  shift_ = shift;
  CalcValues();
}

void TbmpColorTableFormat::CalcColorTable() {
  colorTable_.assign(kColorTableSize, {});
  for (uint32_t i = 0; i < kColorTableSize; ++i) {
    TbmpColorTableEntry& entry = colorTable_[i];
    if (HasColor()) {
      entry.r = ScaledField(i, shift_.r, range_.r);
      entry.g = ScaledField(i, shift_.g, range_.g);
      entry.b = ScaledField(i, shift_.b, range_.b);
    } else {
      // Without colour channels the alpha field gives a grey ramp; the entry's own alpha stays 0.
      entry.r = entry.g = entry.b = ScaledField(i, shift_.a, range_.a);
    }
  }
}

void TbmpColorTableFormat::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  if (bitsPerPixel_ != 8) RaiseOnly8Bit();
  uint64_t index = 0;
  if (!HasColor()) {
    index = pixel.data.a;
  } else if (IsGrayscale()) {
    // Grey formats keep all three colours in the same bits, so OR-ing the fields would mix them.
    // The weights add up to 1: three times 200 stays 200.
    double r = pixel.data.r & range_.r, g = pixel.data.g & range_.g, b = pixel.data.b & range_.b;
    index = static_cast<uint64_t>(RoundHalfEven(0.3 * r + 0.59 * g + 0.11 * b));
  } else {
    // A packed colour format (R3G3B2): its own bits are the index, matching CalcColorTable.
    for (int i = 0; i < kChannelCount; ++i) index |= ShiftLeft64(pixel.data[i] & range_[i], shift_[i]);
  }
  *data++ = static_cast<uint8_t>(index);
}

uint32_t TbmpColorTableFormat::ReadIndex(const uint8_t*& data, TglMappingData& mapData) const {
  if (bitsPerPixel_ == 8) return *data++;
  if (bitsPerPixel_ != 1 && bitsPerPixel_ != 2 && bitsPerPixel_ != 4) RaiseOnly8Bit();
  // The bit position travels in the mapping-data pointer itself.
  auto position = reinterpret_cast<uintptr_t>(mapData);
  uint32_t fieldMask = (1u << bitsPerPixel_) - 1;
  // At 4 bits, position 0 shifts by 4 and reads the high half, then position 4 shifts by 0 and
  // reads the low half; only then does data advance. A row that ends inside a byte leaves the
  // position above 0, so a caller that moves to a new row must reset mapData as well.
  uint32_t index = (*data >> (8 - bitsPerPixel_ - position)) & fieldMask;
  position += bitsPerPixel_;
  data += position / 8;
  position %= 8;
  mapData = reinterpret_cast<TglMappingData>(position);
  return index;
}

void TbmpColorTableFormat::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const {
  if (bitsPerPixel_ > 8) RaiseOnly8Bit();
  uint32_t index = ReadIndex(data, mapData);
  TbmpColorTableEntry entry;
  if (index < colorTable_.size()) entry = colorTable_[index];
  pixel.data.r = entry.r;
  pixel.data.g = entry.g;
  pixel.data.b = entry.b;
  pixel.data.a = entry.a;
}

}  // namespace tsq
