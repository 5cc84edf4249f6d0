#include "foundation/gui_dispatch_job.h"

namespace tsq {

std::shared_ptr<TGuiDispatchJob> TGuiDispatchJob::Make(TGuiJob job, bool synchronous) {
  auto j = std::make_shared<TGuiDispatchJob>();
  j->job = std::move(job);
  j->synchronous = synchronous;
  return j;
}

void TGuiDispatchJob::Run() {
  std::exception_ptr caught;
  try {
    job();
  } catch (...) {
    caught = std::current_exception();
  }
  job = nullptr;  // release what the job captured on the GUI thread
  if (synchronous) {
    std::lock_guard lock(mutex);
    error = std::move(caught);
    done = true;
    finished.notify_all();
  } else if (caught) {
    std::rethrow_exception(caught);
  }
}

// The caller takes the exception out of the job and so holds its only reference. An
// exception_ptr counts references inside libstdc++, where ThreadSanitizer cannot see them; had
// the GUI thread, dropping the job, freed the exception, that would look unordered with the
// caller's reading of it.
void TGuiDispatchJob::WaitAndRethrow() {
  std::unique_lock lock(mutex);
  finished.wait(lock, [this] { return done; });
  if (std::exception_ptr taken = std::move(error)) std::rethrow_exception(taken);
}

}  // namespace tsq
