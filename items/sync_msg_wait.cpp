#include "items/sync_msg_wait.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "foundation/gui_dispatch.h"
#include "foundation/background_priority.h"
#include "items/background_renderer.h"

namespace tsq {
namespace {

using Clock = std::chrono::steady_clock;

// How long an event of the GUI thread waits at most while the thread waits for other work.
constexpr std::uint32_t kGuiServeMs = 1;

std::function<void()> OrDefault(const std::function<void()>& processGuiEvents) {
  if (processGuiEvents) return processGuiEvents;
  return [] { GuiDispatcher().ProcessPending(); };
}

// Waits at most timeoutMs (INFINITE: without limit) for waitable, serving the GUI events between
// slices of a millisecond: a click or a timer is answered at once, and a job queued before ours
// that ends with a synchronised call into this thread, blocking the render thread until it ran,
// goes on at once instead of holding up that job, and ours, for the rest of the wait.
template <class Waitable>
TWaitResult WaitSlicedServing(Waitable& waitable, std::uint32_t timeoutMs, const std::function<void()>& process) {
  const bool bounded = timeoutMs != INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    std::uint32_t slice = kGuiServeMs;
    if (bounded) {
      const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
      slice = static_cast<std::uint32_t>(std::clamp<long long>((leftUs + 999) / 1000, 0, kGuiServeMs));
    }
    const TWaitResult result = waitable.WaitFor(slice);
    if (result != TWaitResult::wrTimeout || (bounded && Clock::now() >= deadline)) return result;
    process();
  }
}

std::uint64_t RendererProgress() { return BackgroundRenderProgress(); }

}  // namespace

TWaitResult WaitForSyncMsg(TutlSynchronousMessage& message, std::uint32_t timeoutMs, int tries,
                           const std::function<void()>& processGuiEvents, const TRenderProgress& progress) {
  const std::function<void()> process = OrDefault(processGuiEvents);
  const TRenderProgress renderProgress = progress ? progress : RendererProgress;
  std::uint64_t before = renderProgress();
  for (;;) {
    const TWaitResult result = WaitSlicedServing(message, timeoutMs, process);
    if (result != TWaitResult::wrSignaled && result != TWaitResult::wrTimeout) return result;
    process();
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

void WaitServingGui(TEvent& event, const std::function<void()>& processGuiEvents) {
  (void)WaitSlicedServing(event, INFINITE, OrDefault(processGuiEvents));
}

void RunBesideGui(const std::function<void()>& work, const std::function<void()>& processGuiEvents) {
  TEvent done;
  std::exception_ptr error;
  std::thread worker([&] {
    LowerOwnPriority();
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    done.SetEvent();
  });
  // The worker uses what this frame owns: it is joined whatever the GUI events do meanwhile.
  try {
    WaitServingGui(done, processGuiEvents);
  } catch (...) {
    done.WaitFor(INFINITE);
    worker.join();
    throw;
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace tsq
