#include "kit/widget_set.h"

#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cstdlib>

#include "foundation/thread_util.h"
#include "kit/gtk_gui_dispatcher.h"
#include "kit/held_keys.h"

namespace tsq {
namespace {

bool initialized = false;

XErrorHandler gdkErrorHandler = nullptr;

// A window destroyed from outside (`xdotool windowclose`, a crashed window manager) leaves GDK
// with references to it that it still uses, for example to set the cursor of the window under the
// pointer; GDK's own handler would end the process on the BadWindow error that follows. Such an
// error only says that a window is gone, so it is dropped; every other error goes on to GDK.
int XErrorHandlerTolerantOfVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return gdkErrorHandler != nullptr ? gdkErrorHandler(display, error) : 0;
}

}  // namespace

void InitializeWidgetSet() {
  if (initialized) return;
  XInitThreads();
  gtk_disable_setlocale();
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    throw EWidgetSetError(std::string("cannot open the X display \"") + (display ? display : "") + "\"");
  }
  gdkErrorHandler = XSetErrorHandler(XErrorHandlerTolerantOfVanishedWindows);
  SetMainThreadId();
  // From now on this thread runs what other threads hand to the GUI thread.
  SetStandardGuiDispatcher(&StandardGtkGuiDispatcher());
  WatchHeldKeys();
  initialized = true;
}

void StartLoadingFonts() { (void)pango_cairo_font_map_get_default(); }

bool WidgetSetInitialized() noexcept { return initialized; }

}  // namespace tsq
