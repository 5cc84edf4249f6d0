/*
 * Opens the widget set for the toolkit tests and makes input for them in two ways. Clicks are put
 * as GDK events on the control's own window, while keys go through the X server to the window of
 * its form. Both only send, so a test has to run the main loop before it looks at the effect.
 * Exceptions that callbacks let through reach the fixture by the application's handler, which is
 * set for the length of one test.
 */
#include "kit_test_support.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "foundation/thread_util.h"
#include "kit/application.h"
#include "kit/widget_set.h"
#include "tests/support/kit/own_window_pixels.h"
#include "tests/support/kit/synthetic_events.h"

namespace tsq::test {
namespace {

void SendKeyEvent(Display* display, Window window, int type, unsigned keycode) {
  XEvent event{};
  event.xkey.type = type;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.keycode = keycode;
  event.xkey.same_screen = True;
  XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

}  // namespace

void KitTest::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  InitializeWidgetSet();
  // A static initialiser runs once per process, at the first test to get here; the comma
  // expression only gives the call a value to store.
  static const bool ownPixels = (KeepEveryWindowsOwnPixels(), true);
  (void)ownPixels;
  Application().SetOnException(
      [this](TComponent*, const std::exception& e) { callbackExceptions_.push_back(e.what()); });
}

// The handler holds a pointer to this fixture, which is destroyed after the test, so it must not
// stay set.
void KitTest::TearDown() { Application().SetOnException(nullptr); }

void SendClick(TControl& control, int x, int y, unsigned button) {
  // Queued as GDK events on the control's window: a real pointer (XTest) would hit whatever window
  // of a test running beside this one lies on top at that place of the shared display.
  GtkWidget* widget = control.Handle();
  if (GTK_IS_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));  // a form's client area
  GdkWindow* window = gtk_widget_get_window(widget);
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    TSyntheticPointer pointer;
    pointer.x = x;
    pointer.y = y;
    // An event's state tells which buttons were down before it: none at the press, the pressed one
    // at the release.
    if (type == GDK_BUTTON_RELEASE) pointer.state = ButtonDownMask(button);
    PutButtonEvent(window, type, pointer, button);
  }
}

void SendKey(TControl& control, unsigned keyval) {
  // Keys go to the top-level window and GTK hands them to the focused widget, so the control needs
  // the focus first.
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(control.Handle()));
  Display* display = GDK_WINDOW_XDISPLAY(window);
  Window xid = GDK_WINDOW_XID(window);
  // X key events carry a keycode, not a key value; the state stays zero, so no modifier goes with
  // it.
  unsigned keycode = XKeysymToKeycode(display, keyval);
  SendKeyEvent(display, xid, KeyPress, keycode);
  SendKeyEvent(display, xid, KeyRelease, keycode);
  XFlush(display);
}

}  // namespace tsq::test
