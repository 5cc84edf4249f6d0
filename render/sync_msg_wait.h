#pragma once
// How the GUI thread waits for a synchronous render job: serving its events meanwhile
// (foundation/wait_serving_gui.h), and as long as the render thread works towards the job.
#include <cstdint>
#include <functional>

#include "foundation/event.h"
#include "foundation/message.h"

namespace tsq {

constexpr std::uint32_t kSyncMsgWaitMs = 100;
constexpr int kSyncMsgWaitTries = 100;

// A figure that changes whenever the render thread begins or ends a job, and is odd while it
// runs one; see BackgroundRenderProgress.
using TRenderProgress = std::function<std::uint64_t()>;

// Waits for message in waits of at most timeoutMs; signalled as soon as the job is done. The
// GUI events are served during each wait and once after it: processGuiEvents, empty: the GUI
// dispatcher's ProcessPending. A wait during which the render thread worked (on this job or on
// those queued before it) does not count; after tries + 1 waits in which it did nothing, the
// render thread is taken not to run the job at all and the result is timeout. progress, empty:
// the background renderer's. A sender that gives up drops its reference to the shared message;
// the render thread keeps the message until its job is done.
// A job that raised is done too, but its exception is raised here again, so that no caller can
// mistake a failed job (a read-back, a load) for a successful one.
TWaitResult WaitForSyncMsg(TutlSynchronousMessage& message, std::uint32_t timeoutMs = kSyncMsgWaitMs,
                           int tries = kSyncMsgWaitTries, const std::function<void()>& processGuiEvents = {},
                           const TRenderProgress& progress = {});

}  // namespace tsq
