#include "tests/support/kit/stacking.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "kit/window_at_point.h"

namespace tsq::test {

std::vector<TControl*> SiblingsTopmostFirst(TControl& control) {
  std::vector<TControl*> siblings;
  GtkWidget* widget = control.Handle();
  if (gtk_widget_get_has_window(widget)) {
    // GDK keeps a window's children with the topmost first.
    GdkWindow* parent = gdk_window_get_parent(gtk_widget_get_window(widget));
    for (GList* it = gdk_window_peek_children(parent); it != nullptr; it = it->next)
      if (TControl* sibling = ControlOfWindow(static_cast<GdkWindow*>(it->data))) siblings.push_back(sibling);
    return siblings;
  }
  // A GtkFixed draws its windowless children in the order of its list, the topmost last.
  GtkWidget* fixed = gtk_widget_get_parent(widget);
  if (fixed == nullptr || !GTK_IS_FIXED(fixed)) return siblings;
  for (GList* it = GTK_FIXED(fixed)->children; it != nullptr; it = it->next)
    if (TControl* sibling = TControl::ControlOfWidget(static_cast<GtkFixedChild*>(it->data)->widget))
      siblings.push_back(sibling);
  std::reverse(siblings.begin(), siblings.end());
  return siblings;
}

int SiblingsAbove(TControl& control) {
  const std::vector<TControl*> siblings = SiblingsTopmostFirst(control);
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), &control) - siblings.begin());
}

}  // namespace tsq::test
