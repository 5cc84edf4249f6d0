#pragma once
// One pass of the node preview's reduction: each pixel of the bound framebuffer's viewport of
// targetWidth by targetHeight becomes the average of exactly the rectangle of the source that
// it covers, whatever the two sizes; texels on the rectangle's edges count by the share of them
// inside it. The source is read through linear taps, each between a pair of texels and placed
// so that the filter gives the two their own weights: each texel is read once, four to a tap.
#include <cstdint>

#include "gl/gl_function_pointer.h"

namespace tsq {

// Render thread, with a framebuffer bound and its viewport set. The source's own sampling
// settings are left alone (the GUI thread may draw it meanwhile).
void DrawAreaAverage(GLuint sourceTexture, int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                     int32_t targetHeight);

}  // namespace tsq
