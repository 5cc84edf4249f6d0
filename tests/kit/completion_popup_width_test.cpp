// A completing entry narrower than its borders, as a chooser's location entry is until the dialog
// is laid out again: when its completion pops up, GTK must not be asked for a width below -1 (the
// display tests' log check fails on its Gtk-CRITICAL). Once the entry is wide, the popup follows
// its width again.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "kit/completion_popup_width.h"
#include "kit/widget_set.h"
#include "tests/support/poll_until.h"

namespace tsq::test {
namespace {

GtkEntryCompletion* CompletionOf(const char* const* names) {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  for (const char* const* name = names; *name != nullptr; ++name) {
    GtkTreeIter row;
    gtk_list_store_append(store, &row);
    gtk_list_store_set(store, &row, 0, *name, -1);
  }
  GtkEntryCompletion* completion = gtk_entry_completion_new();
  gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(store));
  gtk_entry_completion_set_text_column(completion, 0);
  g_object_unref(store);
  return completion;
}

void HandleEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  g_usleep(1000);
}

int WidthOf(GtkWidget* widget) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  return allocation.width;
}

bool PopupShown(GtkEntryCompletion* completion) {
  GtkWidget* entry = gtk_entry_completion_get_entry(completion);
  GList* windows = gtk_window_list_toplevels();
  bool shown = false;
  for (GList* it = windows; it != nullptr; it = it->next)
    if (GTK_WINDOW(it->data) != GTK_WINDOW(gtk_widget_get_toplevel(entry)) && gtk_widget_get_mapped(GTK_WIDGET(it->data)) &&
        gtk_window_get_window_type(GTK_WINDOW(it->data)) == GTK_WINDOW_POPUP)
      shown = true;
  g_list_free(windows);
  return shown;
}

TEST(CompletionPopupWidthTest, AnEntryNarrowerThanItsBordersPopsUpWithoutAWidthGtkRefuses) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  InitializeWidgetSet();
  GtkWidget* dialog = gtk_dialog_new();
  GtkWidget* fixed = gtk_fixed_new();
  GtkWidget* entry = gtk_entry_new();
  const char* const names[] = {"bricks.png", "bricks-normal.png", nullptr};
  GtkEntryCompletion* completion = CompletionOf(names);
  gtk_entry_set_completion(GTK_ENTRY(entry), completion);
  g_object_unref(completion);
  gtk_widget_set_size_request(entry, 1, -1);
  gtk_fixed_put(GTK_FIXED(fixed), entry, 0, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), fixed, TRUE, TRUE, 0);
  KeepCompletionPopupsAtAWidthGtkTakes(dialog);
  gtk_widget_show_all(dialog);
  ASSERT_TRUE(PollUntil([&] { return gtk_widget_get_mapped(entry) && WidthOf(entry) == 1; }, HandleEvents));

  // The entry has the focus, as the chooser's does, and the user types the start of a name.
  gtk_widget_grab_focus(entry);
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(entry)));
  focus->focus_change.in = TRUE;
  gtk_widget_send_focus_change(entry, focus);
  gdk_event_free(focus);
  gint position = 0;  // inserted as a key inserts it: setting the text completes nothing
  gtk_editable_insert_text(GTK_EDITABLE(entry), "b", 1, &position);
  EXPECT_TRUE(PollUntil([&] { return PopupShown(completion); }, HandleEvents)) << "the completion never popped up";
  EXPECT_FALSE(gtk_entry_completion_get_popup_set_width(completion));

  gtk_widget_set_size_request(entry, 300, -1);
  EXPECT_TRUE(PollUntil([&] { return gtk_entry_completion_get_popup_set_width(completion); }, HandleEvents))
      << "a wide entry's popup does not follow its width again";
  gtk_widget_destroy(dialog);
}

}  // namespace
}  // namespace tsq::test
