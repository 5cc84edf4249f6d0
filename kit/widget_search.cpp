/*
 * Searches a widget tree depth first, testing each widget before its children and stopping at the
 * first match.
 */
#include "kit/widget_search.h"

#include <gtk/gtk.h>

namespace tsq {

GtkWidget* FindDescendant(GtkWidget* widget, bool (*matches)(GtkWidget* widget)) {
  if (matches(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next)
    found = FindDescendant(GTK_WIDGET(it->data), matches);
  // Frees only the list; the widgets still belong to their container.
  g_list_free(children);
  return found;
}

}  // namespace tsq
