#pragma once
// Watching the render jobs that items post, for tools and tests that check the order of an
// update chain without depending on how fast the render thread is.
#include <functional>

namespace tsq {

class TItem2D;

// Called on the GUI thread as a job is posted, with the item and the job's name.
using TRenderJobHook = std::function<void(TItem2D& item, const char* job)>;

// Installs hook (empty: none); returns the previous one.
TRenderJobHook SetRenderJobHook(TRenderJobHook hook);
void NotifyRenderJobPosted(TItem2D& item, const char* job);

}  // namespace tsq
