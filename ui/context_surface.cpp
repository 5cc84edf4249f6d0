/*
 * Finds a context's own render control by its runtime type; other context types give null.
 */
#include "ui/context_surface.h"

#include "gl/context_gtk2_glx.h"

namespace tsq {

TRenderControl* ContextSurface(TglcContext& context) {
  auto* glx = dynamic_cast<TglcContextGtk2GLX*>(&context);
  return glx ? glx->RenderControl() : nullptr;
}

}  // namespace tsq
