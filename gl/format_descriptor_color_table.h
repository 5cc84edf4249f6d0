#pragma once
// Palette images: pixels are indices into a table of 256 colours (BMP reader and writer).
#include <vector>

#include "gl/format_descriptor.h"

namespace tsq {

struct TbmpColorTableEntry {
  uint8_t b = 0, g = 0, r = 0, a = 0;
};
using TbmpColorTable = std::vector<TbmpColorTableEntry>;

class TbmpColorTableFormat : public TFormatDescriptor {
public:
  void SetCustomValues(TglBitmapFormat format, int32_t bitsPerPixel, const TglBitmapChannelBytes& precision,
                       const TglBitmapChannelBytes& shift);
  // 256 entries, entry i holding the colour that the bit fields of i describe.
  void CalcColorTable();

  const TbmpColorTable& ColorTable() const { return colorTable_; }
  void SetColorTable(TbmpColorTable table) { colorTable_ = std::move(table); }

  // Pixel to index byte; only for 8 bits per pixel.
  void Map(const TglBitmapPixel& pixel, uint8_t*& data, TglMappingData& mapData) const override;
  // Index to the table's colour; 1, 2, 4 or 8 bits per pixel, the first pixel of a byte in its
  // highest bits. An index beyond the table gives black.
  void Unmap(const uint8_t*& data, TglBitmapPixel& pixel, TglMappingData& mapData) const override;

private:
  // Reads one index; mapData holds the bit position within the current byte.
  uint32_t ReadIndex(const uint8_t*& data, TglMappingData& mapData) const;

  TbmpColorTable colorTable_;
};

}  // namespace tsq
