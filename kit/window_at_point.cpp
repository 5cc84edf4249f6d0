#include "kit/window_at_point.h"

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
  GList* toplevels = gdk_screen_get_toplevel_windows(gdk_screen_get_default());
  GdkWindow* found = nullptr;
  for (GList* item = toplevels; item != nullptr && found == nullptr; item = item->next)
    found = FindWindowAtScreenPoint(static_cast<GdkWindow*>(item->data), screen);
  g_list_free(toplevels);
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
