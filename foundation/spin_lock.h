#pragma once
// A recursive busy-waiting lock keyed on the owning thread. It guards very short sections (the two
// ends of the synchronised queue), where sleeping would cost more than spinning.
#include <atomic>
#include <cstdint>

#include "foundation/thread_util.h"

namespace tsq {

class TutlSpinLock {
public:
  TutlSpinLock() = default;
  // Waits until no other thread holds the lock before the object goes.
  ~TutlSpinLock();
  TutlSpinLock(const TutlSpinLock&) = delete;
  TutlSpinLock& operator=(const TutlSpinLock&) = delete;

  void Enter();
  // Without effect when the calling thread does not own the lock.
  void Leave();

  // Lets std::lock_guard take it.
  void lock() { Enter(); }
  void unlock() { Leave(); }

private:
  // The owner is the full thread id (0 when free): truncating it could let two threads match.
  std::atomic<TThreadID> lockOwner_{0};
  int32_t lockCount_ = 0;  // re-entries beyond the first; touched by the owner only
};

}  // namespace tsq
