/*
 * Walks a dialog's widgets each time the location entry may have come, and gives a completion that
 * lacks a model an empty one. Two signal handlers per guarded completion repeat that check later,
 * when its model is set or its entry's text changes.
 */
#include "kit/chooser_completion_stand_in.h"

#include <gtk/gtk.h>

#include "kit/chooser_location_entry.h"

namespace tsq {
namespace {

constexpr const char* kStandInModel = "tsq-stand-in-model";

void StandInForMissingModel(GObject* object, GParamSpec*, gpointer) {
  auto* completion = GTK_ENTRY_COMPLETION(object);
  if (gtk_entry_completion_get_model(completion) != nullptr) return;
  auto* empty = static_cast<GtkTreeModel*>(g_object_get_data(object, kStandInModel));
  if (empty == nullptr) {
    empty = GTK_TREE_MODEL(gtk_list_store_new(1, G_TYPE_STRING));
    g_object_set_data_full(object, kStandInModel, empty, g_object_unref);
  }
  // This emits "notify::model" and so enters this function again, which returns at once because a
  // model is there now.
  gtk_entry_completion_set_model(completion, empty);
}

void StandInForMissingModelOfEntry(GtkEditable* entry, gpointer) {
  if (GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(entry)); completion != nullptr)
    StandInForMissingModel(G_OBJECT(completion), nullptr, nullptr);
}

void GuardLocationCompletion(GtkWidget* widget, gpointer) {
  if (GTK_IS_ENTRY(widget))
    if (GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(widget));
        completion != nullptr && g_object_get_data(G_OBJECT(completion), kStandInModel) == nullptr) {
      g_signal_connect(completion, "notify::model", G_CALLBACK(StandInForMissingModel), nullptr);
      g_signal_connect_after(widget, "changed", G_CALLBACK(StandInForMissingModelOfEntry), nullptr);
      StandInForMissingModel(G_OBJECT(completion), nullptr, nullptr);
    }
  // Unlike gtk_container_foreach, forall also reaches a container's internal children.
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), GuardLocationCompletion, nullptr);
}

void GuardCompletionsIn(GtkWidget* dialog) { GuardLocationCompletion(dialog, nullptr); }

}  // namespace

void StandInForMissingCompletionModels(GtkWidget* dialog) {
  WhenLocationEntryMayHaveCome(dialog, GuardCompletionsIn);
}

}  // namespace tsq
