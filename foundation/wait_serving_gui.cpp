/*
 * Waits in slices of at most a millisecond and serves GUI events between them. RunBesideGui starts
 * a worker and waits for its event through WaitServingGui, which calls WaitServingGuiFor without
 * limit. The worker's exception crosses over in a shared pointer, read only after the join.
 */
#include "foundation/wait_serving_gui.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "foundation/background_priority.h"
#include "foundation/gui_dispatch.h"

namespace tsq {
namespace {

using Clock = std::chrono::steady_clock;

// How long an event of the GUI thread waits at most while the thread waits for other work.
constexpr std::uint32_t kGuiServeMs = 1;

}  // namespace

void ServeGuiEvents(const std::function<void()>& processGuiEvents) {
  if (processGuiEvents)
    processGuiEvents();
  else
    GuiDispatcher().ProcessPending();
}

TWaitResult WaitServingGuiFor(const std::function<TWaitResult(std::uint32_t)>& waitFor, std::uint32_t timeoutMs,
                              const std::function<void()>& processGuiEvents) {
  const bool bounded = timeoutMs != INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    std::uint32_t slice = kGuiServeMs;
    if (bounded) {
      const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
      // Rounds up, so 300 us left still wait 1 ms instead of spinning with 0; past the deadline
      // the clamp gives 0, a mere poll.
      slice = static_cast<std::uint32_t>(std::clamp<long long>((leftUs + 999) / 1000, 0, kGuiServeMs));
    }
    const TWaitResult result = waitFor(slice);
    // A timeout of 0 thus polls once and returns without serving events.
    if (result != TWaitResult::wrTimeout || (bounded && Clock::now() >= deadline)) return result;
    ServeGuiEvents(processGuiEvents);
  }
}

void WaitServingGui(TEvent& event, const std::function<void()>& processGuiEvents) {
  (void)WaitServingGuiFor([&event](std::uint32_t ms) { return event.WaitFor(ms); }, INFINITE, processGuiEvents);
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
    // Set behind the catch, so work that throws ends the wait too.
    done.SetEvent();
  });
  // The worker uses what this frame owns: it is joined whatever the GUI events do meanwhile.
  try {
    WaitServingGui(done, processGuiEvents);
  } catch (...) {
    // Destroying a joinable thread calls std::terminate, so the join precedes the rethrow; an
    // error of the worker is dropped here.
    done.WaitFor(INFINITE);
    worker.join();
    throw;
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace tsq
