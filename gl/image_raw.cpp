#include "gl/image_raw.h"

namespace tsq {

void TglRawImage::SetDescription(const TglRawImageDescription& description) {
  description_ = description;
  pixels_.assign(static_cast<size_t>(description.bytesPerLine * description.height), 0);
}

}  // namespace tsq
