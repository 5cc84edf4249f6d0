#include "items/format_short_name.h"

namespace tsq {
namespace {

// In format order. The names are shown to users and read by nobody, so their quirks stay as the
// program has always shown them: "Lum2A4" for the 12/4 format, and the RGBA8 and BGRA8 packed
// formats swapped with their ARGB8 and ABGR8 partners.
constexpr const char* kShortNames[] = {
    "empty", "Alpha4", "Alpha8", "Alpha16", "Lum4", "Lum8", "Lum16", "Lum4A4", "Lum6A2", "Lum8A8",
    "Lum2A4", "Lum16A16", "R3G3B2", "RGBX4", "XRGB4", "R5G6B5", "RGB5X1", "X1RGB5", "RGB8", "RGBX8",
    "XRGB8", "RGB10X2", "X2RGB10", "RGB16", "RGBA4", "ARGB4", "RGB5A1", "A1RGB5", "RGBA8", "ARGB8",
    "RGBA8", "RGB10A2", "A2RGB10", "RGBA16us4", "BGRX4", "XBGR4", "B5G6R5", "BGR5X1", "X1BGR5", "BGR8",
    "BGRX8", "XBGR8", "BGR10X2", "X2BGR10", "BGR16", "BGRA4", "ABGR4", "BGR5A1", "A1BGR5", "BGRA8",
    "ABGR8", "BGRA8", "BGR10A2", "A2BGR10", "BGRA16us4", "Depth16", "Depth24", "Depth32",
    "S3tcDtx1RGBA", "S3tcDtx3RGBA", "S3tcDtx5RGBA"};
static_assert(std::size(kShortNames) == kBitmapFormatCount, "one short name per pixel format");

}  // namespace

std::string FormatShortName(TglBitmapFormat format) {
  const auto index = static_cast<size_t>(format);
  return index < std::size(kShortNames) ? kShortNames[index] : "";
}

}  // namespace tsq
