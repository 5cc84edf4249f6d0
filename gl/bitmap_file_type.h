#pragma once
// The image file types bitmap data reads and writes; callers pass them as numbers.
#include <cstdint>

#include "gl/bitmap_format.h"

namespace tsq {

enum TglBitmapFileType : uint8_t { ftPNG = 0, ftJPEG = 1, ftDDS = 2, ftTGA = 3, ftBMP = 4, ftRAW = 5 };

// A set of file types.
class TglBitmapFileTypes {
public:
  constexpr TglBitmapFileTypes() = default;

  constexpr bool Contains(TglBitmapFileType type) const { return (bits_ & Bit(type)) != 0; }
  constexpr void Include(TglBitmapFileType type) { bits_ |= Bit(type); }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  constexpr bool operator==(const TglBitmapFileTypes&) const = default;

private:
  static constexpr uint8_t Bit(TglBitmapFileType type) { return static_cast<uint8_t>(1u << type); }
  uint8_t bits_ = 0;
};

// The types among BMP, TGA and DDS whose writers accept the format.
TglBitmapFileTypes SupportedFileTypes(TglBitmapFormat format);

// Whether the BMP, TGA or DDS writer takes the format.
bool BmpSupportsFormat(TglBitmapFormat format);
bool TgaSupportsFormat(TglBitmapFormat format);
bool DdsSupportsFormat(TglBitmapFormat format);

}  // namespace tsq
