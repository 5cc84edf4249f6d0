// The one place that names the platform's context class: every other file constructs contexts
// through TglcContext::GetPlatformClass() and so never depends on GTK or GLX.
#include "gl/context.h"
#include "gl/context_gtk2_glx.h"

namespace tsq {

const TglcContextClass& TglcContext::GetPlatformClass() {
#if defined(__linux__)
  return TglcContextGtk2GLX::PlatformClass();
#else
  throw EGLError("unable to find suitabe context class");
#endif
}

}  // namespace tsq
