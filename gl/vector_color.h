#pragma once
// RGB vectors as packed colour values (red in the lowest byte), the form the toolkit's colour
// pickers and stored colours use.
#include <cstdint>

#include "gl/vector.h"

namespace tsq {

// Each channel is 255 * component rounded to nearest (halves to even) and wrapped to a byte:
// components above 1 wrap around, they are not clamped.
std::uint32_t Vector3fToPackedRGB(const TGLVectorf3& vector);
std::uint32_t Vector3fToColor(const TGLVectorf3& vector);

}  // namespace tsq
