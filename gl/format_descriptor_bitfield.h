#pragma once
// Pixel layouts no table format has: arbitrary channel bit fields (BMP and DDS bit masks, image
// descriptions of the decoders). Made by the code that needs one, never shared.
#include "gl/format_descriptor.h"

namespace tsq {

class TbmpBitfieldFormat : public TFormatDescriptor {
public:
  // Shift and precision of each channel from its mask.
  void SetCustomValues(int32_t bitsPerPixel, const TglBitmapChannelMasks& mask);
  void SetCustomValues(int32_t bitsPerPixel, const TglBitmapChannelBytes& precision,
                       const TglBitmapChannelBytes& shift);

  // Pack into / unpack from an 8-, 16-, 32- or 64-bit little-endian unit; any other pixel size
  // raises EglBitmap "invalid pixel size: %d".
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;
  // Raises that EglBitmap unless Map and Unmap take the pixel size, so that readers can refuse a
  // file before they allocate for it.
  void CheckPixelSize() const;
};

}  // namespace tsq
