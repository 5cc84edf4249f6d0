#include "kit/busy_cursor.h"

#include <gtk/gtk.h>

#include "kit/cursor.h"
#include "kit/widget_set.h"

namespace tsq {

TBusyCursor::TBusyCursor(std::uint32_t delayMs) {
  InitializeWidgetSet();
  timer_ = g_timeout_add(delayMs, &TBusyCursor::ShowNow, this);
}

TBusyCursor::~TBusyCursor() {
  if (timer_ != 0) g_source_remove(timer_);
  // Last set first: a window met twice gets back what it had before.
  for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
    if (!gdk_window_is_destroyed(saved->window)) gdk_window_set_cursor(saved->window, saved->cursor);
    if (saved->cursor) gdk_cursor_unref(saved->cursor);
    g_object_unref(saved->window);
  }
  if (shown_) gdk_flush();
}

int TBusyCursor::ShowNow(void* self) {
  auto* busy = static_cast<TBusyCursor*>(self);
  busy->timer_ = 0;
  busy->Show();
  return G_SOURCE_REMOVE;
}

void TBusyCursor::Show() {
  GdkCursor* busy = NewGdkCursor(TCursor::crHourGlass);
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* entry = toplevels; entry != nullptr; entry = entry->next) {
    GtkWidget* window = GTK_WIDGET(entry->data);
    if (gtk_widget_get_mapped(window)) SetOnTree(gtk_widget_get_window(window), busy);
  }
  g_list_free(toplevels);
  gdk_cursor_unref(busy);
  shown_ = true;
  // Shown now, not at the next request that happens to go out.
  gdk_flush();
}

// Child windows with a cursor of their own (a hand over a picture, a text cursor over an edit)
// would keep it: every window of the tree gets the watch.
void TBusyCursor::SetOnTree(GdkWindow* window, GdkCursor* busy) {
  if (window == nullptr || gdk_window_is_destroyed(window)) return;
  GdkCursor* own = gdk_window_get_cursor(window);
  if (own) gdk_cursor_ref(own);
  saved_.push_back({GDK_WINDOW(g_object_ref(window)), own});
  gdk_window_set_cursor(window, busy);
  for (GList* child = gdk_window_peek_children(window); child != nullptr; child = child->next)
    SetOnTree(GDK_WINDOW(child->data), busy);
}

}  // namespace tsq
