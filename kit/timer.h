#pragma once
// A timer that calls OnTimer on the GUI thread every Interval milliseconds while it is enabled
// and has a handler.
#include <cstdint>
#include <memory>

#include "kit/component.h"
#include "kit/control_events.h"

namespace tsq {

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

  // One tick; the main loop calls it. Answers whether the timer's source stays installed.
  bool Tick();

private:
  void UpdateSource();
  void StopSource();

  uint32_t interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
  unsigned source_ = 0;
  // Shared with a running tick, which must not touch the timer once a handler freed it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tsq
