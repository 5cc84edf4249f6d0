#include "kit/completion_popup_width.h"

#include <gtk/gtk.h>

#include "kit/chooser_location_entry.h"

namespace tsq {
namespace {

constexpr const char* kGuarded = "tsq-popup-width-guarded";
constexpr const char* kWidthTakenAway = "tsq-popup-width-taken-away";

// What GTK takes off the entry's width on each side for the popup, at most: the frame and the
// focus line.
int BorderOf(GtkWidget* entry) {
  gint focusWidth = 0;
  gtk_widget_style_get(entry, "focus-line-width", &focusWidth, nullptr);
  return gtk_widget_get_style(entry)->xthickness + focusWidth;
}

// Lets the popup follow the entry's width only while that width is wider than its borders; a
// popup that its entry never asked to follow its width is left alone.
void FollowEntryWidth(GtkWidget* entry, GtkAllocation* allocation, gpointer) {
  GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(entry));
  if (completion == nullptr) return;
  const bool fits = allocation->width >= 2 * BorderOf(entry);
  const bool takenAway = g_object_get_data(G_OBJECT(entry), kWidthTakenAway) != nullptr;
  if (!fits && gtk_entry_completion_get_popup_set_width(completion)) {
    gtk_entry_completion_set_popup_set_width(completion, FALSE);
    g_object_set_data(G_OBJECT(entry), kWidthTakenAway, GINT_TO_POINTER(1));
  } else if (fits && takenAway) {
    gtk_entry_completion_set_popup_set_width(completion, TRUE);
    g_object_set_data(G_OBJECT(entry), kWidthTakenAway, nullptr);
  }
}

void GuardPopupWidth(GtkWidget* widget, gpointer) {
  if (GTK_IS_ENTRY(widget) && gtk_entry_get_completion(GTK_ENTRY(widget)) != nullptr &&
      g_object_get_data(G_OBJECT(widget), kGuarded) == nullptr) {
    g_object_set_data(G_OBJECT(widget), kGuarded, GINT_TO_POINTER(1));
    g_signal_connect(widget, "size-allocate", G_CALLBACK(FollowEntryWidth), nullptr);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    FollowEntryWidth(widget, &allocation, nullptr);
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), GuardPopupWidth, nullptr);
}

void GuardPopupWidthsIn(GtkWidget* dialog) { GuardPopupWidth(dialog, nullptr); }

}  // namespace

void KeepCompletionPopupsAtAWidthGtkTakes(GtkWidget* dialog) {
  WhenLocationEntryMayHaveCome(dialog, GuardPopupWidthsIn);
}

}  // namespace tsq
