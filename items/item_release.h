#pragma once
// The last steps of a 2D item that is being deleted. Its GL objects belong to the render
// thread, which may be in the middle of a long job of this very item: so the deletion does not
// wait. The item has told its handlers that it goes and takes no new job; its GL objects are
// released on the render thread behind every job posted before, and then the item is freed on
// the GUI thread. No job can meet a freed item, and the GUI thread never waits for one.
#include <cstddef>
#include <functional>

namespace tsq {

class TItem;

// GUI thread: releaseGL runs on the render thread after every job posted so far, then item is
// freed on the GUI thread. Returns at once.
void ReleaseAndFreeItem(TItem* item, std::function<void()> releaseGL);

// GUI thread: items whose release has not come back yet.
std::size_t PendingItemReleaseCount();

// GUI thread, at program end before the render thread is told to stop: returns once every
// pending release ran and its item was freed, serving the GUI events meanwhile. An item whose
// release the render thread does not take in time (it does not run, see WaitForSyncMsg) is freed
// without it, its GL objects left to the context's end.
void FinishPendingItemReleases();

// Program end, GUI thread, after the last item is gone: FinishPendingItemReleases, then the
// background renderer stops (ShutdownBackgroundRenderer). A later job starts it afresh.
void ShutdownItemRendering();

}  // namespace tsq
