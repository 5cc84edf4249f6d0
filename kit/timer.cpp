/*
 * Runs the timer on a GLib timeout source that exists only while the timer is enabled, has a
 * nonzero interval and has a handler; a change to any of these replaces the source, which starts
 * the wait afresh.
 */
#include "kit/timer.h"

#include <glib.h>

#include "kit/application.h"
#include "kit/callback_guard.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

gboolean TimerCallback(gpointer data) {
  auto* timer = static_cast<TTimer*>(data);
  return GuardCallbackOr(TRUE, [&] { return timer->Tick() ? TRUE : FALSE; });
}

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  *alive_ = false;
  StopSource();
}

void TTimer::SetInterval(uint32_t milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  UpdateSource();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateSource();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateSource();
}

void TTimer::UpdateSource() {
  StopSource();
  if (!enabled_ || interval_ == 0 || !onTimer_) return;
  InitializeWidgetSet();
  // The source holds a bare pointer to the timer, so the destructor has to remove it.
  source_ = g_timeout_add(interval_, TimerCallback, this);
}

void TTimer::StopSource() {
  if (source_ != 0) g_source_remove(source_);
  source_ = 0;
}

bool TTimer::Tick() {
  std::shared_ptr<bool> alive = alive_;
  unsigned source = source_;
  // Called through a copy, since the handler may replace onTimer_ or delete the timer while it
  // runs.
  TNotifyEvent handler = onTimer_;
  if (handler) handler(this);
  // After a deletion no member may be read; only the shared flag outlives the timer.
  if (!*alive) return false;
  Application().WakeIdle();
  // A handler that changed the timer replaced or removed this source already.
  return source_ == source && source != 0;
}

}  // namespace tsq
