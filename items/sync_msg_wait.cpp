#include "items/sync_msg_wait.h"

#include <algorithm>
#include <chrono>

#include "foundation/gui_dispatch.h"

namespace tsq {
namespace {

// How soon a waiting GUI thread takes up work that a worker handed it.
constexpr std::uint32_t kGuiPollMs = 1;

// One wait of timeoutMs for the message. A job queued before ours may end with a synchronised
// call into this thread and block the render thread until it ran: such calls are run as soon as
// they arrive, not only after the wait, which would hold up that job, and ours, for the rest of it.
TWaitResult WaitServingGui(TutlSynchronousMessage& message, std::uint32_t timeoutMs,
                           const std::function<void()>& processGuiEvents) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    const auto slice = static_cast<std::uint32_t>(std::clamp<long long>((leftUs + 999) / 1000, 0, kGuiPollMs));
    const TWaitResult result = message.WaitFor(slice);
    if (result != TWaitResult::wrTimeout || Clock::now() >= deadline) return result;
    if (GuiDispatcher().HasPendingJobs()) processGuiEvents();
  }
}

}  // namespace

TWaitResult WaitForSyncMsg(TutlSynchronousMessage& message, std::uint32_t timeoutMs, int tries,
                           const std::function<void()>& processGuiEvents) {
  const std::function<void()> process = processGuiEvents ? processGuiEvents : [] { GuiDispatcher().ProcessPending(); };
  for (;;) {
    const TWaitResult result = WaitServingGui(message, timeoutMs, process);
    if (result != TWaitResult::wrSignaled && result != TWaitResult::wrTimeout) return result;
    process();
    if (result == TWaitResult::wrSignaled) {
      message.RaiseError();
      return result;
    }
    if (--tries < 0) return TWaitResult::wrTimeout;
  }
}

}  // namespace tsq
