#include "kit/main_loop.h"

#include <gtk/gtk.h>

namespace tsq {
namespace {

// Below the default idle priority, above nothing that counts as a pending event: when this
// marker runs, everything that was pending has been handled, and idle sources have not run.
constexpr int kProcessMessagesMarkerPriority = G_PRIORITY_DEFAULT_IDLE - 1;

std::function<void()>& OnLoopWork() {
  static std::function<void()> handler;
  return handler;
}

bool eventsHooked = false;

void EventHook(GdkEvent* event, gpointer) {
  gtk_main_do_event(event);
  LoopWorkDone();
}

void PlainEventHandler(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

gboolean MarkReached(gpointer data) {
  *static_cast<bool*>(data) = true;
  return FALSE;
}

}  // namespace

void ProcessPendingEvents() {
  bool reached = false;
  g_idle_add_full(kProcessMessagesMarkerPriority, MarkReached, &reached, nullptr);
  while (!reached) g_main_context_iteration(nullptr, TRUE);
}

void SetOnLoopWork(std::function<void()> handler) { OnLoopWork() = std::move(handler); }

void LoopWorkDone() {
  if (OnLoopWork()) OnLoopWork()();
}

void HookGdkEvents() {
  if (eventsHooked) return;
  gdk_event_handler_set(EventHook, nullptr, nullptr);
  eventsHooked = true;
}

void UnhookGdkEvents() {
  if (!eventsHooked) return;
  gdk_event_handler_set(PlainEventHandler, nullptr, nullptr);
  eventsHooked = false;
}

}  // namespace tsq
