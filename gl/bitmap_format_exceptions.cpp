/*
 * Builds the error text for an unsupported format as a prefix followed by the format's name, with
 * a stock prefix by default.
 */
#include "gl/bitmap_format_exceptions.h"

namespace tsq {

EglBitmapUnsupportedFormat::EglBitmapUnsupportedFormat(TglBitmapFormat format)
    : EglBitmapUnsupportedFormat("unsupported format: ", format) {}

EglBitmapUnsupportedFormat::EglBitmapUnsupportedFormat(const std::string& prefix, TglBitmapFormat format)
    : EglBitmap(prefix + BitmapFormatName(format)) {}

}  // namespace tsq
