#include "items/sync_msg_wait.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/pumped_gui_dispatcher.h"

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

// A job queued before the awaited one may block the render thread until the GUI thread ran its
// continuation; the waiting sender runs it as soon as it arrives, not after a whole wait. With
// one wait of 20 s and no retry the job is only reported done when that happened in the wait.
TEST(WaitForSyncMsg, RunsGuiWorkAsSoonAsItArrivesDuringAWait) {
  TPumpedGuiDispatcher dispatcher;
  IGuiDispatcher* previous = SetGuiDispatcher(&dispatcher);
  TutlSyncCallbackMsg message;
  std::thread renderThread([&] {
    dispatcher.Synchronize([] {});  // the earlier job's continuation
    message.Finish();               // then the awaited job
  });
  EXPECT_EQ(WaitForSyncMsg(message, 20000, 0), TWaitResult::wrSignaled);
  renderThread.join();
  SetGuiDispatcher(previous);
}

}  // namespace
}  // namespace tsq
