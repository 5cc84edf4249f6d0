#include "items/item_release.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/logger.h"
#include "render/background_renderer.h"
#include "items/item.h"
#include "items/item_job_gate.h"
#include "render/render_callback_msg.h"
#include "render/render_helpers.h"
#include "render/sync_msg_wait.h"

namespace tsq {
namespace {

struct TPendingRelease {
  explicit TPendingRelease(TItem* item) : item(item) {}
  TItem* const item;
  // Closed when the GUI thread frees the item without its release.
  TJobGate gate;
};

using TPendingReleasePtr = std::shared_ptr<TPendingRelease>;

// GUI thread. Never destroyed: a process that ends without stopping the render thread (a fuzz
// target's exit) stops it from a static destructor, and the frees that runs come after the
// other statics of this file are gone.
std::vector<TPendingReleasePtr>& Pending() {
  static auto* const pending = new std::vector<TPendingReleasePtr>;
  return *pending;
}

// GUI thread: the one place where a pending item is freed.
void Free(const TPendingReleasePtr& entry) {
  auto& pending = Pending();
  const auto found = std::find(pending.begin(), pending.end(), entry);
  if (found == pending.end()) return;
  pending.erase(found);
  delete entry->item;
}

}  // namespace

void ReleaseAndFreeItem(TItem* item, std::function<void()> releaseGL) {
  auto entry = std::make_shared<TPendingRelease>(item);
  Pending().push_back(entry);
  BackgroundRenderer().PostMessage(std::make_shared<TRenderCallbackMsg>([entry, releaseGL = std::move(releaseGL)] {
    std::exception_ptr error;
    const bool ran = entry->gate.RunIfOpen([&] {
      try {
        releaseGL();
      } catch (...) {
        error = std::current_exception();
      }
    });
    // A failed release still frees the item; the failure reaches the log through the queue.
    if (ran) QueueFromRenderThread([entry] { Free(entry); });
    if (error) std::rethrow_exception(error);
  }));
}

std::size_t PendingItemReleaseCount() { return Pending().size(); }

void FinishPendingItemReleases() {
  if (Pending().empty()) return;
  auto behindThem = std::make_shared<TSyncRenderCallbackMsg>([] {});
  BackgroundRenderer().PostMessage(behindThem);
  try {
    // Its last round of GUI events runs the frees that the releases queued before it.
    (void)WaitForSyncMsg(*behindThem);
  } catch (const std::exception& e) {
    Logger().ErrorException(nullptr, "unable to release the GL objects of deleted items", &e);
  }
  while (!Pending().empty()) {
    TPendingReleasePtr entry = Pending().front();
    Logger().Error(entry->item, "the render thread did not release the GL objects of a deleted item");
    entry->gate.Close();
    Free(entry);
  }
}

void ShutdownItemRendering() {
  // Their GL objects belong to the render context: they go while it is still there.
  FinishPendingItemReleases();
  ShutdownBackgroundRenderer();
}

}  // namespace tsq
