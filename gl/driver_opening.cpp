#include "gl/driver_opening.h"

#include <gdk/gdkx.h>

#include <future>
#include <mutex>

#include "gl/gl_loader.h"
#include "gl/glx_entry_points.h"

namespace tsq {
namespace {

// Taken by the start and by every context's wait: the render thread's context may be made while
// the GUI thread's waits.
std::mutex openingLock;
std::future<void> opening;

}  // namespace

void StartOpeningGLDriver() {
  Display* display = gdk_x11_get_default_xdisplay();
  std::lock_guard lock(openingLock);
  if (opening.valid() || display == nullptr) return;
  opening = std::async(std::launch::async, [display] {
    if (!InitOpenGL()) return;
    // The first question about a screen picks its driver and loads it.
    int count = 0;
    if (gl::glXGetFBConfigs)
      if (GLXFBConfig* configs = gl::glXGetFBConfigs(display, DefaultScreen(display), &count)) XFree(configs);
  });
}

void WaitForGLDriver() {
  std::lock_guard lock(openingLock);
  if (opening.valid()) opening.get();
}

}  // namespace tsq
