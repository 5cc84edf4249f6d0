#pragma once
// Holds a render job on the render thread right after its work, while the job is still inside
// its GL work (the render-job work hook), for tests of what the GUI does while a job works,
// without depending on how fast the render thread is. The hold lasts until Release, or until a
// long grace has passed: a hold that ends that way (GaveUp) means the GUI thread waited for the
// job.
//
// What the render thread reads lives in a state that the installed hook shares: a job that took
// the hook just before it was put back may still be in the hold, or about to enter it, when this
// object has gone.
#include <functional>
#include <memory>
#include <string>

#include "render/render_job_hook.h"

namespace tsq {
class TItem2D;
}

namespace tsq::test {

class THeldRenderJob {
public:
  // The first job of that name of item; of any item when item is nullptr.
  explicit THeldRenderJob(std::string job, const TItem2D* item = nullptr);
  ~THeldRenderJob();
  THeldRenderJob(const THeldRenderJob&) = delete;
  THeldRenderJob& operator=(const THeldRenderJob&) = delete;

  // Runs on the GUI thread, as a queued call, once the job is held: what a user does while the
  // job works, also while the GUI thread waits for that job.
  void SetOnHold(std::function<void()> guiAction);

  bool Holding() const;
  bool GaveUp() const;
  // The item whose job is held; nullptr before.
  TRenderJobPoster HeldItem() const;
  void Release();

private:
  struct TState;
  std::shared_ptr<TState> state_;
  TRenderJobWorkHook previous_;
};

}  // namespace tsq::test
