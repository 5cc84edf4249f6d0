#pragma once
// Stopping a child process of a test's harness (an X server, a window manager) without waiting
// for ever: Xvfb now and then outlives SIGTERM when servers start side by side, and a harness that
// waits for it unbounded hangs the test until CTest's timeout.
#include <sys/types.h>

#include <chrono>

namespace tsq::test {

inline constexpr auto kChildStopBound = std::chrono::seconds(5);

// Sends SIGTERM and waits up to `bound` for the child to end; one still running then gets
// SIGKILL, and the harness says so on its error output with `what` naming the child. Sets `pid` to
// -1; does nothing for a pid that is not positive.
void StopChild(pid_t& pid, const char* what, std::chrono::milliseconds bound = kChildStopBound);

}  // namespace tsq::test
