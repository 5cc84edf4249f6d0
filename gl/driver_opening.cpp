#include "gl/driver_opening.h"

#include <gdk/gdkx.h>

#include <chrono>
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
  if (!opening.valid()) return;
  // The first resolution of each of the GL entry points takes the library's time, a context's
  // activation then finds them at once; the library alone serves it, so a context that would
  // wait for the driver resolves them meanwhile. The activation resolves them again all the same.
  if (opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready && LibGLHandle() != nullptr &&
      gl::glXGetProcAddress)
    ReadExtensions();
  opening.get();
}

}  // namespace tsq
