#pragma once
// The unit square (0..1 on both axes, also its texture coordinates) in an array buffer, and its
// drawing. The render thread draws every pass with one; the preview draws with the same one, or
// with one of its own of the same layout before the render thread has started.
#include <memory>

#include "gl/array_buffer.h"

namespace tsq {

// In the context current now.
std::unique_ptr<TglcArrayBuffer> NewUnitQuadBuffer();
// Draws the quad with its corners as vertices and texture coordinates; unbinds the buffer again.
void DrawUnitQuad(TglcArrayBuffer& quad);

}  // namespace tsq
