#include "kit/window_at_point.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "kit/control.h"

namespace tsq {
namespace {

bool Contains(GdkWindow* window, int x, int y) {
  gint width = 0;
  gint height = 0;
  gdk_drawable_get_size(window, &width, &height);
  return x >= 0 && y >= 0 && x < width && y < height;
}

// Children are kept in stacking order, topmost first.
GdkWindow* DeepestWindowAt(GdkWindow* window, int x, int y) {
  for (GList* item = gdk_window_peek_children(window); item != nullptr; item = item->next) {
    auto* child = static_cast<GdkWindow*>(item->data);
    if (!gdk_window_is_viewable(child)) continue;
    gint cx = 0;
    gint cy = 0;
    gdk_window_get_position(child, &cx, &cy);
    if (Contains(child, x - cx, y - cy)) return DeepestWindowAt(child, x - cx, y - cy);
  }
  return window;
}

}  // namespace

GdkWindow* FindWindowAtScreenPoint(GdkWindow* root, TPoint screen) {
  if (root == nullptr || !gdk_window_is_viewable(root)) return nullptr;
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(root, &x, &y);
  if (!Contains(root, screen.X - x, screen.Y - y)) return nullptr;
  return DeepestWindowAt(root, screen.X - x, screen.Y - y);
}

namespace {

// One of the program's own windows, not the root and not a window of another client that GDK
// was told about.
GdkWindow* OwnWindowOf(Window window) {
  GdkWindow* known = gdk_window_lookup(window);
  if (known == nullptr) return nullptr;
  const GdkWindowType type = gdk_window_get_window_type(known);
  return type == GDK_WINDOW_FOREIGN || type == GDK_WINDOW_ROOT ? nullptr : known;
}

// Whether a viewable child holds the point (x, y) of its parent; local is the point in the
// child's own coordinates then.
bool ViewableChildHolds(Display* display, Window child, int x, int y, TPoint& local) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, child, &attributes) || attributes.map_state != IsViewable) return false;
  local = TPoint{x - attributes.x - attributes.border_width, y - attributes.y - attributes.border_width};
  return local.X >= 0 && local.Y >= 0 && local.X < attributes.width && local.Y < attributes.height;
}

// The topmost of the program's windows under the point (x, y) of window, among its descendants.
// Windows of other clients are looked through: under a reparenting window manager the
// program's top-level windows sit inside the manager's frames.
GdkWindow* OwnToplevelAt(Display* display, Window window, int x, int y, TPoint screen) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return nullptr;
  GdkWindow* found = nullptr;
  // The X server lists the children in stacking order, bottom first.
  for (unsigned i = count; i-- > 0 && found == nullptr;) {
    TPoint local;
    if (!ViewableChildHolds(display, children[i], x, y, local)) continue;
    if (GdkWindow* own = OwnWindowOf(children[i]))
      found = FindWindowAtScreenPoint(own, screen);
    else
      found = OwnToplevelAt(display, children[i], local.X, local.Y, screen);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

GdkWindow* FindWindowAtScreenPoint(TPoint screen) {
  GdkWindow* rootWindow = gdk_get_default_root_window();
  // Windows may go away while they are looked at; such a window holds no point.
  gdk_error_trap_push();
  GdkWindow* found =
      OwnToplevelAt(GDK_WINDOW_XDISPLAY(rootWindow), GDK_WINDOW_XID(rootWindow), screen.X, screen.Y, screen);
  gdk_flush();
  gdk_error_trap_pop();
  return found;
}

TControl* ControlOfWindow(GdkWindow* window) {
  if (window == nullptr) return nullptr;
  gpointer widget = nullptr;
  gdk_window_get_user_data(window, &widget);
  return widget != nullptr ? TControl::ControlOfWidget(GTK_WIDGET(widget)) : nullptr;
}

bool ShownOnScreen(GdkWindow* window) {
  if (window == nullptr || gdk_window_is_destroyed(window)) return false;
  gdk_error_trap_push();
  XWindowAttributes attributes;
  const bool viewable = XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes) &&
                        attributes.map_state == IsViewable;
  gdk_error_trap_pop();
  return viewable;
}

// A windowless control lies in its ancestor's window: the window's control finds it.
TControl* FindControlAtScreenPoint(TPoint screen) {
  GdkWindow* window = FindWindowAtScreenPoint(screen);
  TControl* control = ControlOfWindow(window);
  if (control == nullptr) return nullptr;
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(window, &x, &y);
  return control->WindowlessControlAt(window, screen.X - x, screen.Y - y);
}

}  // namespace tsq
