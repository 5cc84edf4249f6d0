#pragma once
// One pass of the node preview's reduction: each pixel of the bound framebuffer's viewport of
// targetWidth by targetHeight becomes the average of exactly the rectangle of the source level
// that it covers, whatever the two sizes; texels on the rectangle's edges count by the share of
// them inside it. The source is read through linear taps, each between a pair of texels and
// placed so that the filter gives the two their own weights: each texel is read once, four to a
// tap.
#include <cstdint>

#include "gl/gl_function_pointer.h"

namespace tsq {

class TContextObjects;

// A level of a texture, with its size.
struct TSourceLevel {
  GLuint texture = 0;
  int32_t level = 0;
  int32_t width = 0, height = 0;
};

// Render thread, with a framebuffer bound and its viewport set. The pass's program and sampler
// are objects of the current context, kept in objects. The source's own sampling settings are
// left alone (the GUI thread may draw it meanwhile).
void DrawAreaAverage(TContextObjects& objects, const TSourceLevel& source, int32_t targetWidth,
                     int32_t targetHeight);

}  // namespace tsq
