/*
 * Picks a dialog out of GTK's list of top-level windows by title, taking the first match that is
 * also on the screen.
 */
#include "shown_dialog.h"

#include <gtk/gtk.h>

#include "kit/window_at_point.h"
#include "ui/main_form.h"

namespace tsq::test {

GtkWidget* ShownDialog(const std::string& title) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = windows; it != nullptr && found == nullptr; it = it->next) {
    GtkWidget* window = GTK_WIDGET(it->data);
    // An untitled window gives null here, so the null check must precede the comparison with the
    // string.
    const gchar* shown = gtk_window_get_title(GTK_WINDOW(window));
    if (window != MainForm->Handle() && shown != nullptr && title == shown && gtk_widget_get_mapped(window) &&
        ShownOnScreen(gtk_widget_get_window(window)))
      found = window;
  }
  g_list_free(windows);
  return found;
}

}  // namespace tsq::test
