#pragma once
// Keeps render jobs from touching what is gone. A job runs its work through the gate; whoever
// frees what the work uses closes the gate first. Closing waits for work that is running at that
// moment, and no work starts afterwards. Shared by the owner and every job it posted, so that a
// job that runs late still finds the gate.
#include <memory>
#include <mutex>

namespace tsq {

class TJobGate {
public:
  // Runs work unless the gate is closed; true when it ran (also when it raised).
  template <class Work>
  bool RunIfOpen(Work&& work) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    work();
    return true;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }

  bool IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

private:
  mutable std::mutex mutex_;
  bool closed_ = false;
};

using TJobGatePtr = std::shared_ptr<TJobGate>;

}  // namespace tsq
