#include "render/sync_msg_wait.h"

#include "foundation/wait_serving_gui.h"
#include "render/background_renderer.h"

namespace tsq {
namespace {

std::uint64_t RendererProgress() { return BackgroundRenderProgress(); }

}  // namespace

TWaitResult WaitForSyncMsg(TutlSynchronousMessage& message, std::uint32_t timeoutMs, int tries,
                           const std::function<void()>& processGuiEvents, const TRenderProgress& progress) {
  const TRenderProgress renderProgress = progress ? progress : RendererProgress;
  const auto waitFor = [&message](std::uint32_t ms) { return message.WaitFor(ms); };
  std::uint64_t before = renderProgress();
  for (;;) {
    const TWaitResult result = WaitServingGuiFor(waitFor, timeoutMs, processGuiEvents);
    if (result != TWaitResult::wrSignaled && result != TWaitResult::wrTimeout) return result;
    ServeGuiEvents(processGuiEvents);
    if (result == TWaitResult::wrSignaled) {
      message.RaiseError();
      return result;
    }
    // Odd: a job runs now; changed: one began or ended during the wait. Either way the render
    // thread works through the queue and will come to this job.
    const std::uint64_t now = renderProgress();
    const bool worked = now != before || now % 2 == 1;
    before = now;
    if (!worked && --tries < 0) return TWaitResult::wrTimeout;
  }
}

}  // namespace tsq
