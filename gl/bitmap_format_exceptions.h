#pragma once
// The exceptions of the texture library (pixel formats, bitmap data, textures).
#include <string>

#include "foundation/exception.h"
#include "gl/bitmap_format.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EglBitmap, Exception);
// A GL feature the operation needs is missing; deliberately not an EglBitmap.
TSQ_DECLARE_EXCEPTION(EglBitmapNotSupported, Exception);
TSQ_DECLARE_EXCEPTION(EglBitmapSizeToLarge, EglBitmap);
TSQ_DECLARE_EXCEPTION(EglBitmapNonPowerOfTwo, EglBitmap);

class EglBitmapUnsupportedFormat : public EglBitmap {
public:
  // "unsupported format: tfRGB8ub3"
  explicit EglBitmapUnsupportedFormat(TglBitmapFormat format);
  // prefix followed by the format's name
  EglBitmapUnsupportedFormat(const std::string& prefix, TglBitmapFormat format);
  explicit EglBitmapUnsupportedFormat(const std::string& message) : EglBitmap(message) {}
  explicit EglBitmapUnsupportedFormat(const char* message) : EglBitmap(message) {}
  const char* ClassName() const noexcept override { return "EglBitmapUnsupportedFormat"; }
};

}  // namespace tsq
