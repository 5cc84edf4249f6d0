/*
 * One flag under a mutex holds the event's state: setters change it while locked, and waiters
 * sleep on a condition variable until they see it true.
 */
#include "foundation/event.h"

#include <chrono>

namespace tsq {

void TEvent::SetEvent() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool TEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  if (timeoutMs == INFINITE) {
    changed_.wait(lock, [this] { return set_; });
    return TWaitResult::wrSignaled;
  }
  // The predicate is tested before sleeping too, so an event already set returns wrSignaled even
  // with timeoutMs 0.
  bool signaled = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
  return signaled ? TWaitResult::wrSignaled : TWaitResult::wrTimeout;
}

}  // namespace tsq
