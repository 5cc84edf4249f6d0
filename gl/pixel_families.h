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

// One unit per channel: red, green, blue (and alpha) or blue, green, red (and alpha).
class TfdRGBub3 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdBGRub3 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdRGBus3 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdBGRus3 : public TFormatDescriptor {
public:
  bool MovesWholeBytes() const override { return true; }
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdRGBAub4 : public TfdRGBub3 {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdBGRAub4 : public TfdBGRub3 {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdRGBAus4 : public TfdRGBus3 {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};
class TfdBGRAus4 : public TfdBGRus3 {
public:
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
};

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
