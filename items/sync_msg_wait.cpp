#include "items/sync_msg_wait.h"

#include "kit/application.h"
#include "kit/gui_dispatch.h"

namespace tsq {

void ProcessPendingGuiEvents() {
  // Model tests run the GUI side with a pumped dispatcher instead of the toolkit.
  if (auto* pumped = dynamic_cast<TPumpedGuiDispatcher*>(&GuiDispatcher()))
    pumped->Pump();
  else
    Application().ProcessMessages();
}

TWaitResult WaitForSyncMsg(TutlSynchronousMessage& message, std::uint32_t timeoutMs, int tries,
                           const std::function<void()>& processGuiEvents) {
  for (;;) {
    const TWaitResult result = message.WaitFor(timeoutMs);
    if (result != TWaitResult::wrSignaled && result != TWaitResult::wrTimeout) return result;
    if (processGuiEvents)
      processGuiEvents();
    else
      ProcessPendingGuiEvents();
    if (result == TWaitResult::wrSignaled) {
      message.RaiseError();
      return result;
    }
    if (--tries < 0) return TWaitResult::wrTimeout;
  }
}

}  // namespace tsq
