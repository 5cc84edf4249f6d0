#include "render/render_job_hook.h"

#include <memory>
#include <mutex>
#include <utility>

namespace tsq {
namespace {

TRenderJobHook& Hook() {
  static TRenderJobHook hook;
  return hook;
}

// Set on the GUI thread and called on the render thread: a job calls a copy, taken under the
// lock, so that the hook may wait without holding it.
struct TWorkHook {
  std::mutex mutex;
  std::shared_ptr<const TRenderJobWorkHook> hook;
};

TWorkHook& WorkHook() {
  static TWorkHook hook;
  return hook;
}

}  // namespace

TRenderJobHook SetRenderJobHook(TRenderJobHook hook) {
  TRenderJobHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

void NotifyRenderJobPosted(TRenderJobPoster poster, const char* job) {
  if (Hook()) Hook()(poster, job);
}

TRenderJobWorkHook SetRenderJobWorkHook(TRenderJobWorkHook hook) {
  auto installed = hook ? std::make_shared<const TRenderJobWorkHook>(std::move(hook)) : nullptr;
  std::lock_guard lock(WorkHook().mutex);
  std::shared_ptr<const TRenderJobWorkHook> previous = std::exchange(WorkHook().hook, std::move(installed));
  return previous ? *previous : TRenderJobWorkHook();
}

void NotifyRenderJobWorked(TRenderJobPoster poster, const char* job) {
  std::shared_ptr<const TRenderJobWorkHook> hook;
  {
    std::lock_guard lock(WorkHook().mutex);
    hook = WorkHook().hook;
  }
  if (hook) (*hook)(poster, job);
}

}  // namespace tsq
