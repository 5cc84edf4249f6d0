/*
 * Keeps jobs in a mutex-guarded deque until Pump takes them out one by one. Synchronize blocks
 * until its job is done and passes on its exception, while Queue returns at once; both then wake
 * WaitForJob.
 */
#include "foundation/pumped_gui_dispatcher.h"

#include <chrono>

#include "foundation/gui_dispatch_job.h"

namespace tsq {

TPumpedGuiDispatcher::TPumpedGuiDispatcher() : guiThread_(GetCurrentThreadId()) {}

TPumpedGuiDispatcher::~TPumpedGuiDispatcher() = default;

void TPumpedGuiDispatcher::Synchronize(TGuiJob job) {
  // Waiting here would block the very thread that is to pump. The job runs at once, ahead of those
  // already queued.
  if (GetCurrentThreadId() == guiThread_) {
    job();
    return;
  }
  auto j = TGuiDispatchJob::Make(std::move(job), true);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(j);
  }
  arrived_.notify_all();
  j->WaitAndRethrow();
}

void TPumpedGuiDispatcher::Queue(TGuiJob job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(TGuiDispatchJob::Make(std::move(job), false));
  }
  arrived_.notify_all();
}

std::shared_ptr<TGuiDispatchJob> TPumpedGuiDispatcher::TakeJob() {
  std::lock_guard lock(mutex_);
  if (jobs_.empty()) return nullptr;
  auto j = std::move(jobs_.front());
  jobs_.pop_front();
  return j;
}

size_t TPumpedGuiDispatcher::Pump() {
  size_t count = 0;
  while (auto j = TakeJob()) {
    ++count;
    // TakeJob has released the mutex by now, so a job may itself queue more jobs.
    j->Run();
  }
  return count;
}

bool TPumpedGuiDispatcher::WaitForJob(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !jobs_.empty(); });
}

size_t TPumpedGuiDispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace tsq
