#include "kit/widget_set.h"

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "foundation/thread_util.h"
#include "kit/gtk_gui_dispatcher.h"

namespace tsq {
namespace {

bool initialized = false;

// An X server that many clients connect to at once (Xvfb under a parallel test run) refuses some
// connections for a moment (EAGAIN or a reset connection when its listen queue is full), so a
// failed open is tried again a few times before the display counts as unavailable.
constexpr int kDisplayOpenAttempts = 8;
constexpr uint32_t kDisplayRetryBaseMs = 25;
XErrorHandler gdkErrorHandler = nullptr;

// A window destroyed from outside (`xdotool windowclose`, a crashed window manager) leaves GDK
// with references to it that it still uses, for example to set the cursor of the window under the
// pointer; GDK's own handler would end the process on the BadWindow error that follows. Such an
// error only says that a window is gone, so it is dropped; every other error goes on to GDK.
int XErrorHandlerTolerantOfVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return gdkErrorHandler != nullptr ? gdkErrorHandler(display, error) : 0;
}

bool OpenDisplay() {
  for (int attempt = 1;; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) return true;
    if (attempt == kDisplayOpenAttempts || std::getenv("DISPLAY") == nullptr) return false;
    SleepMs(kDisplayRetryBaseMs * static_cast<uint32_t>(attempt));
  }
}

}  // namespace

void InitializeWidgetSet() {
  if (initialized) return;
  XInitThreads();
  gtk_disable_setlocale();
  bool opened = OpenDisplay();
  if (!opened) {
    const char* display = std::getenv("DISPLAY");
    throw EWidgetSetError(std::string("cannot open the X display \"") + (display ? display : "") + "\"");
  }
  gdkErrorHandler = XSetErrorHandler(XErrorHandlerTolerantOfVanishedWindows);
  SetMainThreadId();
  // From now on this thread runs what other threads hand to the GUI thread.
  SetStandardGuiDispatcher(&StandardGtkGuiDispatcher());
  initialized = true;
}

bool WidgetSetInitialized() noexcept { return initialized; }

}  // namespace tsq
