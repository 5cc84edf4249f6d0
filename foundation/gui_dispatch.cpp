#include "foundation/gui_dispatch.h"

#include <atomic>

#include "foundation/exceptions.h"

namespace tsq {
namespace {

// Before the widget kit has opened there is no GUI thread: a job handed over would wait for
// ever, so it is refused at once.
class TNoGuiDispatcher : public IGuiDispatcher {
public:
  void Synchronize(TGuiJob) override { Refuse(); }
  void Queue(TGuiJob) override { Refuse(); }
  bool HasPendingJobs() const override { return false; }
  void ProcessPending() override {}

private:
  [[noreturn]] static void Refuse() { throw EInvalidOperation("no GUI thread runs jobs yet"); }
};

TNoGuiDispatcher noGuiDispatcher;
std::atomic<IGuiDispatcher*> standardDispatcher{nullptr};
std::atomic<IGuiDispatcher*> installedDispatcher{nullptr};

IGuiDispatcher& StandardDispatcher() {
  IGuiDispatcher* standard = standardDispatcher.load(std::memory_order_acquire);
  return standard ? *standard : noGuiDispatcher;
}

}  // namespace

IGuiDispatcher& GuiDispatcher() {
  IGuiDispatcher* installed = installedDispatcher.load(std::memory_order_acquire);
  return installed ? *installed : StandardDispatcher();
}

IGuiDispatcher* SetGuiDispatcher(IGuiDispatcher* dispatcher) {
  IGuiDispatcher* previous = &GuiDispatcher();
  // Putting back what an earlier call returned may hand back the standard one (or the refusing
  // one, before the kit opened): that means no test's dispatcher, so that the kit's takes over
  // once it is there.
  if (dispatcher == &StandardDispatcher() || dispatcher == &noGuiDispatcher) dispatcher = nullptr;
  installedDispatcher.store(dispatcher, std::memory_order_release);
  return previous;
}

void SetStandardGuiDispatcher(IGuiDispatcher* dispatcher) {
  standardDispatcher.store(dispatcher, std::memory_order_release);
}

}  // namespace tsq
