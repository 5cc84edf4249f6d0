#pragma once
// Limits of the render thread's GL context that the GUI thread needs before any job of an item
// ran (a size must be bounded when it is set). Asked once from the render thread and kept.
#include <cstdint>

namespace tsq {

// GUI thread: GL_MAX_TEXTURE_SIZE of the render context. The first call waits for a small
// synchronous render job; 0 when the render thread did not answer (the call then asks again).
int32_t RenderMaxTextureSize();
// GUI thread: GL_MAX_TEXTURE_UNITS of the render context, asked the same way; at least 1, also
// when the render thread did not answer.
int32_t RenderMaxTextureUnits();

}  // namespace tsq
