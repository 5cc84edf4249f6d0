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

GdkWindow* FindWindowAtScreenPoint(TPoint screen) {
  // The X server keeps the top-level windows in stacking order, bottom first; the topmost of
  // the program's own that holds the point is the one the pointer would be in.
  GdkWindow* rootWindow = gdk_get_default_root_window();
  Display* display = GDK_WINDOW_XDISPLAY(rootWindow);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, GDK_WINDOW_XID(rootWindow), &root, &parent, &children, &count)) return nullptr;
  GdkWindow* found = nullptr;
  for (unsigned i = count; i-- > 0 && found == nullptr;) {
    GdkWindow* toplevel = gdk_window_lookup(children[i]);
    if (toplevel != nullptr && gdk_window_get_window_type(toplevel) != GDK_WINDOW_FOREIGN)
      found = FindWindowAtScreenPoint(toplevel, screen);
  }
  if (children != nullptr) XFree(children);
  return found;
}

TControl* ControlOfWindow(GdkWindow* window) {
  if (window == nullptr) return nullptr;
  gpointer widget = nullptr;
  gdk_window_get_user_data(window, &widget);
  return widget != nullptr ? TControl::ControlOfWidget(GTK_WIDGET(widget)) : nullptr;
}

TControl* FindControlAtScreenPoint(TPoint screen) { return ControlOfWindow(FindWindowAtScreenPoint(screen)); }

}  // namespace tsq
