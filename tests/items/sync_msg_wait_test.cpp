#include "items/sync_msg_wait.h"

#include <gtest/gtest.h>

#include "kit/gui_dispatch.h"

namespace tsq {
namespace {

// The job "finishes" while GUI events are processed after a given wait; 0: before the first.
TEST(WaitForSyncMsg, GivesUpAfterTheLastOfTriesPlusOneWaits) {
  struct Case {
    int finishAfterWait;
    TWaitResult result;
    int waits;
  } const cases[] = {
      {0, TWaitResult::wrSignaled, 1},
      {1, TWaitResult::wrSignaled, 2},
      {100, TWaitResult::wrSignaled, 101},  // done in time for the 101st wait
      {101, TWaitResult::wrTimeout, 101},   // done only after the 101st wait
      {500, TWaitResult::wrTimeout, 101},
  };
  for (const auto& c : cases) {
    TutlSyncCallbackMsg message;
    if (c.finishAfterWait == 0) message.Finish();
    int waits = 0;
    const TWaitResult result = WaitForSyncMsg(message, 0, kSyncMsgWaitTries, [&] {
      if (++waits == c.finishAfterWait) message.Finish();
    });
    EXPECT_EQ(result, c.result) << "finished after wait " << c.finishAfterWait;
    EXPECT_EQ(waits, c.waits) << "finished after wait " << c.finishAfterWait;
  }
}

// A job that waits for the GUI thread only ends when the waiting sender lets GUI work run.
TEST(WaitForSyncMsg, RunsPendingGuiWorkBetweenWaits) {
  TPumpedGuiDispatcher dispatcher;
  IGuiDispatcher* previous = SetGuiDispatcher(&dispatcher);
  TutlSyncCallbackMsg message;
  dispatcher.Queue([&] { message.Finish(); });
  EXPECT_EQ(WaitForSyncMsg(message, 0, 5), TWaitResult::wrSignaled);
  EXPECT_EQ(dispatcher.PendingCount(), 0u);
  SetGuiDispatcher(previous);
}

}  // namespace
}  // namespace tsq
