#pragma once
// The GLib main loop of the GUI thread, as the application object (kit/application.h) and the
// GUI dispatcher (kit/gtk_gui_dispatcher.h) both drive it: handling what is pending now, and
// telling the application when work arrived that its idle handlers may have to answer (a GDK
// event, a job another thread handed over).
#include <functional>

namespace tsq {

// Handles every event that is pending now, then returns. Idle handlers and other idle sources
// do not run, so an idle source that always asks to be called again cannot keep it spinning.
void ProcessPendingEvents();

// Called after every GDK event (once HookGdkEvents has run) and every job that LoopWorkDone
// announces; the application wakes its idle handlers there. An empty handler removes it.
void SetOnLoopWork(std::function<void()> handler);
void LoopWorkDone();

// GTK hands each GDK event to its handler, then calls the loop-work handler. Idempotent; after
// the widget set has opened (which installs GTK's own event handler).
void HookGdkEvents();
// GTK's own event handling again.
void UnhookGdkEvents();

}  // namespace tsq
