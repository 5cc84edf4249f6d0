#pragma once
// The pixel families: how one pixel of each storage layout is packed and unpacked. Every
// per-format descriptor derives from one of them and only adds its table values.
#include "gl/format_descriptor.h"

namespace tsq {

// One alpha value in a byte or 16-bit word.
class TfdAlphaUB1 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdAlphaUS1 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

// One weighted grey value; unpacks into red, green and blue alike.
class TfdLuminanceUB1 : public TFormatDescriptor {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdLuminanceUS1 : public TFormatDescriptor {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
// Grey followed by alpha.
class TfdLuminanceAlphaUB2 : public TfdLuminanceUB1 {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdLuminanceAlphaUS2 : public TfdLuminanceUS1 {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

// Channels packed into one byte, 16-bit or 32-bit word by the table's shifts.
class TfdUniversalUB1 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdUniversalUS1 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdUniversalUI1 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

// One unit per channel, `UnitBytes` wide (1 or 2): red, green, blue (and alpha) or blue, green,
// red (and alpha). A pixel read without alpha has alpha 0.
enum class TChannelOrder { kRGB, kBGR };

template <TChannelOrder Order, int UnitBytes, bool StoresAlpha>
class TfdChannelUnits : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
using TfdRGBub3 = TfdChannelUnits<TChannelOrder::kRGB, 1, false>;
using TfdBGRub3 = TfdChannelUnits<TChannelOrder::kBGR, 1, false>;
using TfdRGBus3 = TfdChannelUnits<TChannelOrder::kRGB, 2, false>;
using TfdBGRus3 = TfdChannelUnits<TChannelOrder::kBGR, 2, false>;
using TfdRGBAub4 = TfdChannelUnits<TChannelOrder::kRGB, 1, true>;
using TfdBGRAub4 = TfdChannelUnits<TChannelOrder::kBGR, 1, true>;
using TfdRGBAus4 = TfdChannelUnits<TChannelOrder::kRGB, 2, true>;
using TfdBGRAus4 = TfdChannelUnits<TChannelOrder::kBGR, 2, true>;

// The mean of the colour channels as depth; unpacks into all four channels.
class TfdDepthUS1 : public TFormatDescriptor {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdDepthUI1 : public TFormatDescriptor {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

// The empty format: no pixels to pack; calling Map or Unmap is a programming error and raises.
class TfdEmpty : public TFormatDescriptor {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

// Block-compressed pixels cannot be addressed one by one: Map and Unmap raise.
class TfdCompressedBase : public TFormatDescriptor {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

}  // namespace tsq
