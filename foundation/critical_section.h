#pragma once
// A recursive lock, entered and left explicitly or through CriticalSectionGuard.
#include <mutex>

namespace tsq {

class TCriticalSection {
public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

  // Lets std::lock_guard and std::unique_lock take it.
  void lock() { Enter(); }
  void unlock() { Leave(); }

private:
  std::recursive_mutex mutex_;
};

using CriticalSectionGuard = std::lock_guard<TCriticalSection>;

}  // namespace tsq
