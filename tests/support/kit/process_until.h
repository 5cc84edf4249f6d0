#pragma once
// Waiting on the GUI thread of a test for what the X server, the render thread or a timer brings
// about: the main loop's events are handled until the state is there.
#include <functional>

#include "tests/support/poll_until.h"

namespace tsq::test {

// Handles the main loop's events until condition holds; false when it did not within timeoutMs.
// The events already queued are handled before the first check, so that a state that holds
// already still gets the work it started (a layout, a redraw) done.
bool ProcessUntil(const std::function<bool()>& condition, int timeoutMs = kPollBoundMs);

// Checks first, then handles the events and runs the application's idle handlers in each round,
// as the program's own main loop runs them.
bool ProcessWithIdleUntil(const std::function<bool()>& condition, int timeoutMs = 2 * kPollBoundMs);

}  // namespace tsq::test
