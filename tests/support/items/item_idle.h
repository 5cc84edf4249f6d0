#pragma once
// Whether items have finished computing, for tests that wait for the end of an update chain.
#include "tests/support/poll_until.h"

namespace tsq {
class TItem2D;
class TItemList;
}  // namespace tsq

namespace tsq::test {

// The item is normal and inside no update.
bool IsIdle(const TItem2D& item);
// Every 2D item of the list idle at the same moment: one that is idle may start again when its
// source ends, so each is checked anew.
bool AllIdle(const TItemList& list);

// Handles the main loop's events until the item is idle; false when it is not within timeoutMs.
bool ProcessUntilIdle(const TItem2D& item, int timeoutMs = kPollBoundMs);

}  // namespace tsq::test
