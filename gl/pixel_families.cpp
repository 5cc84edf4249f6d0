/*
 * Converts single pixels between the channels of a TglBitmapPixel and their stored bytes, with a
 * Map and Unmap pair per storage layout. A successful call moves data past the bytes it wrote or
 * read, so calling repeatedly with the same pointer walks a run of pixels; no bounds are checked,
 * so the caller must provide enough bytes. Some layouts store grey, alpha or depth values, some
 * pack the channels into one word by range_ and shift_, and others store a separate unit per
 * channel. Values are not rescaled or clamped on the way to the bytes. The empty and compressed
 * formats throw instead.
 */
#include "gl/pixel_families.h"

#include <array>

#include "gl/bitmap_format_exceptions.h"
#include "gl/pixel_math.h"

namespace tsq {

namespace {

// Stored words are little-endian whatever the machine.
void Put8(uint8_t*& data, uint64_t value) { *data++ = static_cast<uint8_t>(value); }
// Low byte first: 0x1234 is stored as 34 12. Bits above the sixteenth are dropped without a check.
void Put16(uint8_t*& data, uint64_t value) {
  Put8(data, value);
  Put8(data, value >> 8);
}
void Put32(uint8_t*& data, uint64_t value) {
  Put16(data, value);
  Put16(data, value >> 16);
}
uint32_t Get8(const uint8_t*& data) { return *data++; }
// The low byte is read in its own statement because C++ does not fix the order in which the
// operands of | are evaluated, and both reads move data.
uint32_t Get16(const uint8_t*& data) {
  uint32_t low = Get8(data);
  return low | (Get8(data) << 8);
}
uint32_t Get32(const uint8_t*& data) {
  uint32_t low = Get16(data);
  return low | (Get16(data) << 16);
}

uint32_t Luminance(const TglBitmapPixel& pixel) {
  return PixelLuminance(pixel.data.r, pixel.data.g, pixel.data.b);
}

// Alpha becomes 0, not opaque; layouts that store alpha overwrite it afterwards.
void SetGrey(TglBitmapPixel& pixel, uint32_t value) {
  pixel.data.r = pixel.data.g = pixel.data.b = value;
  pixel.data.a = 0;
}

// OR of every channel that has a range, masked to its range and moved to its shift.
uint64_t PackChannels(const TglBitmapPixel& pixel, const TglBitmapChannelValues& range,
                      const TglBitmapChannelBytes& shift) {
  uint64_t value = 0;
  for (int i = 0; i < kChannelCount; ++i) {
    // With range 0x1F and shift 11, a channel value of 0x1F becomes 0xF800. The mask wraps rather
    // than clamps: 0x20 would be packed as 0.
    if (range[i] != 0) value |= ShiftLeft64(pixel.data[i] & range[i], shift[i]);
  }
  return value;
}

// Reverses PackChannels: 0xF800 with shift 11 and range 0x1F gives 0x1F again. A channel whose
// range is 0 comes out as 0, alpha included.
void UnpackChannels(uint64_t value, TglBitmapPixel& pixel, const TglBitmapChannelValues& range,
                    const TglBitmapChannelBytes& shift) {
  for (int i = 0; i < kChannelCount; ++i) {
    pixel.data[i] = static_cast<uint32_t>(ShiftRight64(value, shift[i]) & range[i]);
  }
}

}  // namespace

// The colours are not stored, so a round trip through this layout returns them as 0.
void TfdAlphaUB1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put8(data, pixel.data.a);
}
void TfdAlphaUB1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  pixel.data.r = pixel.data.g = pixel.data.b = 0;
  pixel.data.a = Get8(data);
}
void TfdAlphaUS1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put16(data, pixel.data.a);
}
void TfdAlphaUS1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  pixel.data.r = pixel.data.g = pixel.data.b = 0;
  pixel.data.a = Get16(data);
}

void TfdLuminanceUB1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put8(data, Luminance(pixel));
}
void TfdLuminanceUB1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  SetGrey(pixel, Get8(data));
}
void TfdLuminanceUS1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put16(data, Luminance(pixel));
}
void TfdLuminanceUS1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  SetGrey(pixel, Get16(data));
}

// The inherited Map stores the luminance and moves data on by one byte, which puts alpha in the
// second byte.
void TfdLuminanceAlphaUB2::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const {
  TfdLuminanceUB1::Map(pixel, data, mapData);
  Put8(data, pixel.data.a);
}
void TfdLuminanceAlphaUB2::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const {
  // This call must come before alpha is read: it consumes the first byte and also sets alpha to 0.
  TfdLuminanceUB1::Unmap(data, pixel, mapData);
  pixel.data.a = Get8(data);
}
void TfdLuminanceAlphaUS2::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const {
  TfdLuminanceUS1::Map(pixel, data, mapData);
  Put16(data, pixel.data.a);
}
void TfdLuminanceAlphaUS2::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const {
  TfdLuminanceUS1::Unmap(data, pixel, mapData);
  pixel.data.a = Get16(data);
}

// Put8 keeps the low eight bits only, so a channel shifted beyond them would be lost.
void TfdUniversalUB1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put8(data, PackChannels(pixel, range_, shift_));
}
void TfdUniversalUB1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  UnpackChannels(Get8(data), pixel, range_, shift_);
}
void TfdUniversalUS1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put16(data, PackChannels(pixel, range_, shift_));
}
void TfdUniversalUS1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  UnpackChannels(Get16(data), pixel, range_, shift_);
}
void TfdUniversalUI1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put32(data, PackChannels(pixel, range_, shift_));
}
void TfdUniversalUI1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  UnpackChannels(Get32(data), pixel, range_, shift_);
}

namespace {

// Any size other than 1 is handled as two bytes.
void PutUnit(uint8_t*& data, uint32_t value, int bytes) { bytes == 1 ? Put8(data, value) : Put16(data, value); }
uint32_t GetUnit(const uint8_t*& data, int bytes) { return bytes == 1 ? Get8(data) : Get16(data); }

// The colour channels in the order they are stored.
template <TChannelOrder Order, class Channels>
auto StoredColours(Channels& channels) {
  // The pointers refer into the caller's pixel and keep its constness, so Map reads through them
  // and Unmap writes through them.
  if constexpr (Order == TChannelOrder::kRGB)
    return std::array{&channels.r, &channels.g, &channels.b};
  else
    return std::array{&channels.b, &channels.g, &channels.r};
}

}  // namespace

// Stores the colours in the given order and alpha last. For kBGR with one-byte units and alpha,
// r=1, g=2, b=3, a=4 becomes 3 2 1 4.
template <TChannelOrder Order, int UnitBytes, bool StoresAlpha>
void TfdChannelUnits<Order, UnitBytes, StoresAlpha>::Map(const TglBitmapPixel& pixel, uint8_t*& data,
                                                      TglMappingData&) const {
  for (const uint32_t* channel : StoredColours<Order>(pixel.data)) PutUnit(data, *channel, UnitBytes);
  if constexpr (StoresAlpha) PutUnit(data, pixel.data.a, UnitBytes);
}

template <TChannelOrder Order, int UnitBytes, bool StoresAlpha>
void TfdChannelUnits<Order, UnitBytes, StoresAlpha>::Unmap(const uint8_t*& data, TglBitmapPixel& pixel,
                                                        TglMappingData&) const {
  for (uint32_t* channel : StoredColours<Order>(pixel.data)) *channel = GetUnit(data, UnitBytes);
  // Without stored alpha GetUnit is not called, so data stops at the start of the next pixel.
  pixel.data.a = StoresAlpha ? GetUnit(data, UnitBytes) : 0;
}

// The template's members are defined in this source file, so other files can link only against the
// combinations instantiated here; a new combination needs its own line.
template class TfdChannelUnits<TChannelOrder::kRGB, 1, false>;
template class TfdChannelUnits<TChannelOrder::kBGR, 1, false>;
template class TfdChannelUnits<TChannelOrder::kRGB, 2, false>;
template class TfdChannelUnits<TChannelOrder::kBGR, 2, false>;
template class TfdChannelUnits<TChannelOrder::kRGB, 1, true>;
template class TfdChannelUnits<TChannelOrder::kBGR, 1, true>;
template class TfdChannelUnits<TChannelOrder::kRGB, 2, true>;
template class TfdChannelUnits<TChannelOrder::kBGR, 2, true>;

// Depth is computed from the three colour channels; alpha has no influence on it.
void TfdDepthUS1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put16(data, PixelDepthValue(pixel.data.r, pixel.data.g, pixel.data.b));
}
void TfdDepthUS1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  // The depth value goes into alpha as well, unlike the grey layouts, which set alpha to 0.
  pixel.data.r = pixel.data.g = pixel.data.b = pixel.data.a = Get16(data);
}
void TfdDepthUI1::Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData&) const {
  Put32(data, PixelDepthValue(pixel.data.r, pixel.data.g, pixel.data.b));
}
void TfdDepthUI1::Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData&) const {
  pixel.data.r = pixel.data.g = pixel.data.b = pixel.data.a = Get32(data);
}

// Throws before data moves, so the caller's pointer still marks the same pixel.
void TfdEmpty::Map(const TglBitmapPixel&, uint8_t*&, TglMappingData&) const {
  throw EglBitmapUnsupportedFormat(tfEmpty);
}
void TfdEmpty::Unmap(const uint8_t*&, TglBitmapPixel&, TglMappingData&) const {
  throw EglBitmapUnsupportedFormat(tfEmpty);
}

// Throws whatever the arguments, so a per-pixel loop over a format that uses this Map fails at its
// first pixel.
void TfdCompressedBase::Map(const TglBitmapPixel&, uint8_t*&, TglMappingData&) const {
  throw EglBitmap("mapping for compressed formats is not supported");
}
void TfdCompressedBase::Unmap(const uint8_t*&, TglBitmapPixel&, TglMappingData&) const {
  throw EglBitmap("mapping for compressed formats is not supported");
}

}  // namespace tsq
