/*
 * Keeps an image's pixel buffer, byte count and description in step as pixels are allocated,
 * adopted or given away.
 */
#include "gl/image_raw.h"

namespace tsq {

void TglRawImage::SetDescription(const TglRawImageDescription& description) {
  const int64_t bytes = description.bytesPerLine * description.height;
  // Allocated before any member changes, so a failed allocation leaves the old image intact.
  pixels_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes));
  pixelBytes_ = bytes;
  description_ = description;
}

void TglRawImage::SetDescription(const TglRawImageDescription& description, std::unique_ptr<uint8_t[]> pixels) {
  pixels_ = std::move(pixels);
  pixelBytes_ = description.bytesPerLine * description.height;
  description_ = description;
}

std::unique_ptr<uint8_t[]> TglRawImage::TakePixels() {
  pixelBytes_ = 0;
  return std::move(pixels_);
}

}  // namespace tsq
