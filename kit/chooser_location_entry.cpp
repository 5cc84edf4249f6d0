#include "kit/chooser_location_entry.h"

#include <gtk/gtk.h>

namespace tsq {
namespace {

using TWatch = void (*)(GtkWidget* dialog);

void MappedCallback(GtkWidget* window, gpointer watch) { reinterpret_cast<TWatch>(watch)(window); }

void FocusSetCallback(GtkWindow* window, GtkWidget*, gpointer watch) { reinterpret_cast<TWatch>(watch)(GTK_WIDGET(window)); }

}  // namespace

GtkWidget* LocationEntry(GtkWidget* widget) {
  if (GTK_IS_ENTRY(widget) && g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) found = LocationEntry(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

void WhenLocationEntryMayHaveCome(GtkWidget* dialog, void (*watch)(GtkWidget* dialog)) {
  auto* data = reinterpret_cast<gpointer>(watch);
  g_signal_connect(dialog, "map", G_CALLBACK(MappedCallback), data);
  g_signal_connect(dialog, "set-focus", G_CALLBACK(FocusSetCallback), data);
}

}  // namespace tsq
