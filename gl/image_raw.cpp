#include "gl/image_raw.h"

namespace tsq {

void TglRawImage::SetDescription(const TglRawImageDescription& description) {
  const int64_t bytes = description.bytesPerLine * description.height;
  pixels_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes));
  pixelBytes_ = bytes;
  description_ = description;
}

}  // namespace tsq
