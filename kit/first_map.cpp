/*
 * Hangs a one-shot handler on a control's "map-event", with its state in a heap record that the
 * signal connection owns.
 */
#include "kit/first_map.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"

namespace tsq {
namespace {

struct TFirstMap {
  std::function<void()> action;
  gulong handler = 0;
};

gboolean OnFirstMap(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* firstMap = static_cast<TFirstMap*>(data);
  // Moved out before disconnecting gives up the record; disconnecting before the call keeps a
  // second mapping from running it again.
  const std::function<void()> action = std::move(firstMap->action);
  g_signal_handler_disconnect(widget, firstMap->handler);  // frees firstMap
  GuardCallback([&] { action(); });
  return FALSE;
}

void FreeFirstMap(gpointer data, GClosure*) { delete static_cast<TFirstMap*>(data); }

}  // namespace

void CallWhenFirstMapped(TControl& control, std::function<void()> action) {
  auto* firstMap = new TFirstMap{std::move(action)};
  // FreeFirstMap also runs if the widget is destroyed unmapped, so the record does not leak.
  firstMap->handler = g_signal_connect_data(control.Handle(), "map-event", G_CALLBACK(OnFirstMap), firstMap,
                                            FreeFirstMap, GConnectFlags(0));
}

void MeasureBeforeFirstMap(TControl& control) {
  GtkRequisition requisition;
  gtk_widget_size_request(control.Handle(), &requisition);
}

}  // namespace tsq
