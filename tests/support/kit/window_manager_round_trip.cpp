#include "tests/support/kit/window_manager_round_trip.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "tests/support/kit/process_until.h"

namespace tsq::test {
namespace {

struct TStateAnswer {
  Atom atom = None;
  Window window = None;
  bool seen = false;
};

GdkFilterReturn WatchStateAnswer(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* answer = static_cast<TStateAnswer*>(data);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type == PropertyNotify && event->xproperty.window == answer->window &&
      event->xproperty.atom == answer->atom)
    answer->seen = true;
  return GDK_FILTER_CONTINUE;
}

// Asks the manager to take a state from the window that it does not have; the manager answers
// by storing the window's states anew.
void RequestStateAnswer(Display* display, Window window) {
  constexpr long kRemove = 0;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = kRemove;
  request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False));
  request.xclient.data.l[3] = 1;  // from a program
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
}

}  // namespace

bool WindowManagerRunning(GdkWindow* window) {
  return gdk_x11_screen_get_window_manager_name(gdk_drawable_get_screen(window)) != std::string("unknown");
}

bool AwaitWindowManagerRoundTrip(GdkWindow* window, int timeoutMs) {
  Display* display = GDK_WINDOW_XDISPLAY(window);
  gdk_flush();
  if (!WindowManagerRunning(window)) return ProcessUntil([] { return true; });
  TStateAnswer answer{XInternAtom(display, "_NET_WM_STATE", False), GDK_WINDOW_XID(window)};
  // The property events of a top-level window reach GDK already; the filter sees them first.
  gdk_window_add_filter(window, WatchStateAnswer, &answer);
  RequestStateAnswer(display, answer.window);
  const bool answered = ProcessUntil([&] { return answer.seen; }, timeoutMs);
  gdk_window_remove_filter(window, WatchStateAnswer, &answer);
  // The answers that came before it: GTK lays the window out anew from its own idle step.
  ProcessUntil([] { return true; });
  return answered;
}

}  // namespace tsq::test
