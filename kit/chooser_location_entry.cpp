/*
 * Finds the chooser's location entry by type name and runs a watch function whenever the dialog is
 * mapped or its focus moves. The function pointer itself travels as the signals' user data, so
 * nothing has to be stored or freed.
 */
#include "kit/chooser_location_entry.h"

#include <gtk/gtk.h>

#include "kit/widget_search.h"

namespace tsq {
namespace {

using TWatch = void (*)(GtkWidget* dialog);

void MappedCallback(GtkWidget* window, gpointer watch) { reinterpret_cast<TWatch>(watch)(window); }

void FocusSetCallback(GtkWindow* window, GtkWidget*, gpointer watch) { reinterpret_cast<TWatch>(watch)(GTK_WIDGET(window)); }

bool IsLocationEntry(GtkWidget* widget) {
  return GTK_IS_ENTRY(widget) && g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0;
}

}  // namespace

GtkWidget* LocationEntry(GtkWidget* widget) { return FindDescendant(widget, IsLocationEntry); }

// The watch runs many times for one dialog, so it must bear repetition.
void WhenLocationEntryMayHaveCome(GtkWidget* dialog, void (*watch)(GtkWidget* dialog)) {
  auto* data = reinterpret_cast<gpointer>(watch);
  g_signal_connect(dialog, "map", G_CALLBACK(MappedCallback), data);
  g_signal_connect(dialog, "set-focus", G_CALLBACK(FocusSetCallback), data);
}

}  // namespace tsq
