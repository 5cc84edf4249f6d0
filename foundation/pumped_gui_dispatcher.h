#pragma once
// A dispatcher whose GUI thread is the thread that constructed it and runs the jobs by calling
// Pump; model tests install it (SetGuiDispatcher) to run the GUI side without a toolkit.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "foundation/gui_dispatch.h"
#include "foundation/thread_util.h"

namespace tsq {

struct TGuiDispatchJob;

class TPumpedGuiDispatcher : public IGuiDispatcher {
public:
  TPumpedGuiDispatcher();
  ~TPumpedGuiDispatcher() override;

  void Synchronize(TGuiJob job) override;
  void Queue(TGuiJob job) override;
  bool HasPendingJobs() const override { return PendingCount() > 0; }
  void ProcessPending() override { Pump(); }

  // Runs the waiting jobs on the calling thread, oldest first, including those added meanwhile;
  // returns how many ran. An exception of a queued job leaves Pump after that job.
  size_t Pump();
  // Waits at most timeoutMs for a job to arrive; true when one is waiting.
  bool WaitForJob(uint32_t timeoutMs);
  size_t PendingCount() const;

private:
  std::shared_ptr<TGuiDispatchJob> TakeJob();

  const TThreadID guiThread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::shared_ptr<TGuiDispatchJob>> jobs_;
};

}  // namespace tsq
