/*
 * Sends the new size to the X server or, as a request, to the window manager, and only flushes, so
 * the call returns without waiting for the size to take effect.
 */
#include "tests/support/kit/user_resize.h"

#include <gdk/gdkx.h>

#include "tests/support/kit/window_manager_round_trip.h"

namespace tsq::test {

void ResizeAsTheUser(GdkWindow* window, int width, int height) {
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const Window xid = GDK_WINDOW_XID(window);
  if (!WindowManagerRunning(window)) {
    XResizeWindow(display, xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
    return;
  }
  // _NET_MOVERESIZE_WINDOW with the width and height given, from a pager: the source that
  // stands for the user's own action.
  constexpr long kWidthGiven = 1L << 10;
  constexpr long kHeightGiven = 1L << 11;
  constexpr long kFromPager = 2L << 12;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xid;
  request.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
  request.xclient.format = 32;
  // 0x400 | 0x800 | 0x2000 = 0x2C00; the flags for x and y stay clear, so the zeros in l[1] and
  // l[2] do not move the window.
  request.xclient.data.l[0] = kWidthGiven | kHeightGiven | kFromPager;
  request.xclient.data.l[3] = width;
  request.xclient.data.l[4] = height;
  // Sent to the root window, where a manager listens with these masks.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
}

}  // namespace tsq::test
