/*
 * Swaps the owner id from 0 to the caller's to take the lock and counts nested entries apart, so
 * the outermost Leave alone frees it.
 */
#include "foundation/spin_lock.h"

namespace tsq {

TutlSpinLock::~TutlSpinLock() { Enter(); }

void TutlSpinLock::Enter() {
  TThreadID id = GetCurrentThreadId();
  if (lockOwner_.load(std::memory_order_acquire) == id) {
    ++lockCount_;
    return;
  }
  TThreadID expected = 0;
  // A failed exchange overwrites expected with the value it found, so each retry resets it to 0.
  while (!lockOwner_.compare_exchange_weak(expected, id, std::memory_order_acquire, std::memory_order_relaxed))
    expected = 0;
}

void TutlSpinLock::Leave() {
  if (lockOwner_.load(std::memory_order_relaxed) != GetCurrentThreadId()) return;
  if (lockCount_ > 0) {
    --lockCount_;
    return;
  }
  lockOwner_.store(0, std::memory_order_release);
}

}  // namespace tsq
