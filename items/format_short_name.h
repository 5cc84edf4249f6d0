#pragma once
// The short names of the pixel formats that item descriptions show ("RGBA8", "Lum8A8").
#include <string>

#include "gl/bitmap_format.h"

namespace tsq {

// "" for a value outside the enumeration.
std::string FormatShortName(TglBitmapFormat format);

}  // namespace tsq
