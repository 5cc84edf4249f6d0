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
bool handlerInstalled = false;
TEventRouter eventRouter = nullptr;

void EventHandler(GdkEvent* event, gpointer) {
  if (eventRouter != nullptr) eventRouter(event);
  gtk_main_do_event(event);
  if (eventsHooked) LoopWorkDone();
}

// GTK's own handler is gtk_main_do_event alone: this one does the same unless hooked or routed.
void InstallEventHandler() {
  if (handlerInstalled) return;
  gdk_event_handler_set(EventHandler, nullptr, nullptr);
  handlerInstalled = true;
}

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
  eventsHooked = true;
  InstallEventHandler();
}

void UnhookGdkEvents() { eventsHooked = false; }

void SetEventRouter(TEventRouter router) {
  eventRouter = router;
  if (router != nullptr) InstallEventHandler();
}

}  // namespace tsq
