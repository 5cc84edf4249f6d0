#include "render/sync_msg_wait.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdint>
#include <thread>

#include "foundation/exception.h"
#include "foundation/pumped_gui_dispatcher.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

// A render thread that does nothing: every wait counts.
std::uint64_t IdleRenderThread() { return 0; }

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
    const TWaitResult result = WaitForSyncMsg(
        message, 0, kSyncMsgWaitTries, [&] { if (++waits == c.finishAfterWait) message.Finish(); }, IdleRenderThread);
    EXPECT_EQ(result, c.result) << "finished after wait " << c.finishAfterWait;
    EXPECT_EQ(waits, c.waits) << "finished after wait " << c.finishAfterWait;
  }
}

// The limit is for a render thread that never comes to the job: a wait during which it worked,
// on this job or on those before it, does not count. progress is the render thread's figure at
// each wait: odd while a job runs, changed when one began or ended.
TEST(WaitForSyncMsg, WaitsWhileTheRenderThreadWorksDoNotCount) {
  struct Case {
    const char* what;
    int workingWaits;     // waits at the start during which the render thread works
    int finishAfterWait;  // 0: never
    TWaitResult result;
    int waits;
  } const cases[] = {
      {"the job runs far longer than the waits allow", 500, 500, TWaitResult::wrSignaled, 501},
      {"jobs before it take long, then it runs", 300, 320, TWaitResult::wrSignaled, 321},
      {"the render thread stops working before it comes to the job", 50, 0, TWaitResult::wrTimeout, 50 + 101},
      {"the render thread never works", 0, 0, TWaitResult::wrTimeout, 101},
  };
  for (const auto& c : cases) {
    TutlSyncCallbackMsg message;
    int waits = 0;
    auto progress = [&]() -> std::uint64_t { return waits < c.workingWaits ? 1 : 2 + 2 * c.workingWaits; };
    const TWaitResult result = WaitForSyncMsg(
        message, 0, kSyncMsgWaitTries, [&] { if (++waits == c.finishAfterWait) message.Finish(); }, progress);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(waits, c.waits) << c.what;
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

// The events of the toolkit (a click, a timer) are served as they arrive too: a timer of the main
// loop that ends the job is served within the one long wait.
TEST(WaitForSyncMsg, ServesTheMainLoopsEventsDuringAWait) {
  InitializeWidgetSet();
  TutlSyncCallbackMsg message;
  const guint timer = g_timeout_add(
      1, [](gpointer data) -> gboolean {
        static_cast<TutlSyncCallbackMsg*>(data)->Finish();
        return G_SOURCE_REMOVE;
      },
      &message);
  EXPECT_EQ(WaitForSyncMsg(message, 20000, 0, {}, IdleRenderThread), TWaitResult::wrSignaled);
  if (!message.Finished()) g_source_remove(timer);
}

}  // namespace
}  // namespace tsq
