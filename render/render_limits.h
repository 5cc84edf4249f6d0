#pragma once
// Limits of the render thread's GL context that the GUI thread needs before any job of an item
// ran (a size must be bounded when it is set). The render thread learns them once, as it makes
// its context, before it runs any job; the GUI thread never waits for a job to know them.
#include <cstdint>

namespace tsq {

// Render thread, its context just made: asks the context for the limits and keeps them. A limit
// the driver does not give is logged and stays unknown (0).
void LearnRenderLimits();

// GUI thread: GL_MAX_TEXTURE_SIZE of the render context; 0 when it is not known. Before the
// render context exists the call waits for it to be made (WaitForRenderContext), not for a job.
int32_t RenderMaxTextureSize();
// GUI thread: GL_MAX_TEXTURE_UNITS of the render context, known the same way; at least 1.
int32_t RenderMaxTextureUnits();

}  // namespace tsq
