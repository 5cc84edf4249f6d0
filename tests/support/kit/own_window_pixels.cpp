#include "tests/support/kit/own_window_pixels.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <gdk/gdkx.h>

namespace tsq::test {

void KeepEveryWindowsOwnPixels() {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (gdkDisplay == nullptr) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  int eventBase = 0, errorBase = 0, major = 0, minor = 2;
  // Without the extension the tests still run; only a covered window reads wrong.
  if (!XCompositeQueryExtension(display, &eventBase, &errorBase)) return;
  if (!XCompositeQueryVersion(display, &major, &minor)) return;
  XCompositeRedirectSubwindows(display, DefaultRootWindow(display), CompositeRedirectAutomatic);
  XSync(display, False);
}

}  // namespace tsq::test
