#pragma once
// A manual-reset event: once set it stays set, releasing every waiter, until it is reset.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tsq {

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

constexpr uint32_t INFINITE = 0xFFFFFFFFu;

class TEvent {
public:
  explicit TEvent(bool initiallySet = false) : set_(initiallySet) {}

  void SetEvent();
  void ResetEvent();
  bool IsSet() const;
  // Waits at most timeoutMs milliseconds (INFINITE: without limit).
  TWaitResult WaitFor(uint32_t timeoutMs);

private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
};

}  // namespace tsq
