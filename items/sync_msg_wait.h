#pragma once
// How the GUI thread waits for a synchronous render job: in short waits, processing GUI events
// after each one, because a job may itself wait for the GUI thread (a synchronised call) and
// would never end otherwise.
#include <cstdint>
#include <functional>

#include "foundation/event.h"
#include "foundation/message.h"

namespace tsq {

constexpr std::uint32_t kSyncMsgWaitMs = 100;
constexpr int kSyncMsgWaitTries = 100;

// Waits at most timeoutMs at a time, tries + 1 times in all; signalled as soon as the job is done,
// timeout after the last wait. processGuiEvents runs after every wait; empty: the GUI
// dispatcher's ProcessPending. A sender that gives up drops its reference to the shared
// message; the render thread keeps the message until its job is done.
// A job that raised is done too, but its exception is raised here again, so that no caller can
// mistake a failed job (a read-back, a load) for a successful one.
TWaitResult WaitForSyncMsg(TutlSynchronousMessage& message, std::uint32_t timeoutMs = kSyncMsgWaitMs,
                           int tries = kSyncMsgWaitTries,
                           const std::function<void()>& processGuiEvents = {});

}  // namespace tsq
