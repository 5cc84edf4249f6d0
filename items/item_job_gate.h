#pragma once
// Keeps render jobs from touching what is gone. A job runs its work through the gate; whoever
// frees what the work uses closes the gate first. Shut only keeps further work from starting and
// never waits, for an owner that is itself freed only after its running job (an item, whose
// release job runs behind every job it posted); Close also waits for work that is running at that
// moment. Shared by the owner and every job it posted, so that a job that runs late still finds
// the gate.
#include <atomic>
#include <memory>
#include <mutex>

namespace tsq {

class TJobGate {
public:
  // Runs work unless the gate is closed; true when it ran. An exception of work passes on, and
  // the gate is open again for the next work.
  template <class Work>
  bool RunIfOpen(Work&& work) {
    std::lock_guard lock(mutex_);
    if (closed_.load()) return false;
    work();
    return true;
  }

  // No work starts from now on; work that runs now goes on. Never waits.
  void Shut() { closed_.store(true); }

  // No work starts from now on, and work that runs now has ended when this returns.
  void Close() {
    Shut();
    std::lock_guard lock(mutex_);
  }

  // Never waits, so that the GUI thread may ask while a job works.
  bool IsClosed() const { return closed_.load(); }

private:
  std::mutex mutex_;
  std::atomic<bool> closed_{false};
};

using TJobGatePtr = std::shared_ptr<TJobGate>;

}  // namespace tsq
