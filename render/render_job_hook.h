#pragma once
// Watching the render jobs that items post, for tools and tests that check the order of an
// update chain or what the GUI does while a job works, without depending on how fast the render
// thread is.
#include <functional>

namespace tsq {

// Who posted a job (an item): the hooks tell posters apart by their address alone.
using TRenderJobPoster = const void*;

// Called on the GUI thread as a job is posted, with its poster and the job's name.
using TRenderJobHook = std::function<void(TRenderJobPoster poster, const char* job)>;

// Installs hook (empty: none); returns the previous one.
TRenderJobHook SetRenderJobHook(TRenderJobHook hook);
void NotifyRenderJobPosted(TRenderJobPoster poster, const char* job);

// Called on the render thread right after a job's work ran, while the job is still inside its GL
// work (before that work is fenced and handed on): a hook that waits there holds the job.
using TRenderJobWorkHook = std::function<void(TRenderJobPoster poster, const char* job)>;

// Installs hook (empty: none) from any thread; returns the previous one. A job that already
// took the previous hook still calls it.
TRenderJobWorkHook SetRenderJobWorkHook(TRenderJobWorkHook hook);
void NotifyRenderJobWorked(TRenderJobPoster poster, const char* job);

}  // namespace tsq
