/*
 * Keeps one hook for the whole program, empty until installed; posting a job calls it
 * synchronously and does nothing while it is empty.
 */
#include "items/render_job_hook.h"

namespace tsq {
namespace {

TRenderJobHook& Hook() {
  static TRenderJobHook hook;
  return hook;
}

}  // namespace

TRenderJobHook SetRenderJobHook(TRenderJobHook hook) {
  TRenderJobHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

void NotifyRenderJobPosted(TItem2D& item, const char* job) {
  if (Hook()) Hook()(item, job);
}

}  // namespace tsq
