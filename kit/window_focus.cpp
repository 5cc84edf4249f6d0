/*
 * Compares the focus widget that GTK remembers for the control's toplevel, active or not, with the
 * control's own widget and its descendants.
 */
#include "kit/window_focus.h"

#include <gtk/gtk.h>

#include "kit/control.h"

namespace tsq {

bool HoldsWindowFocus(TControl& control) {
  if (!control.HandleAllocated()) return false;
  GtkWidget* own = control.Handle();
  GtkWidget* toplevel = gtk_widget_get_toplevel(own);
  if (!GTK_IS_WINDOW(toplevel)) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
  return focus != nullptr && (focus == own || gtk_widget_is_ancestor(focus, own));
}

}  // namespace tsq
