// Calls into the GUI thread from model code: the pumped dispatcher that model tests use, and the
// choice of the process-wide dispatcher.
#include "foundation/pumped_gui_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/thread_util.h"

namespace tsq {
namespace {

TEST(TPumpedGuiDispatcher, QueuedJobsRunOnThePumpingThreadInOrder) {
  TPumpedGuiDispatcher dispatcher;
  std::vector<int> order;
  std::vector<TThreadID> threads;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      dispatcher.Queue([&, i] {
        order.push_back(i);
        threads.push_back(GetCurrentThreadId());
      });
  });
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the pump
  EXPECT_EQ(dispatcher.PendingCount(), 3u);
  EXPECT_EQ(dispatcher.Pump(), 3u);
  EXPECT_EQ(order, std::vector<int>({0, 1, 2}));
  EXPECT_EQ(threads, std::vector<TThreadID>(3, GetCurrentThreadId()));
  EXPECT_EQ(dispatcher.Pump(), 0u);
}

TEST(TPumpedGuiDispatcher, SynchronizeWaitsForThePumpAndRaisesTheJobsException) {
  TPumpedGuiDispatcher dispatcher;
  std::atomic<bool> firstReturned{false};
  std::string caught;
  std::thread worker([&] {
    dispatcher.Synchronize([] {});
    firstReturned = true;
    try {
      dispatcher.Synchronize([] { throw EInvalidOperation("job failed"); });
    } catch (const EInvalidOperation& e) {
      caught = e.Message();
    }
  });
  ASSERT_TRUE(dispatcher.WaitForJob(10000));
  EXPECT_FALSE(firstReturned);  // the worker waits for its job
  // The failing job may arrive while the first pump still runs, and then runs in it.
  size_t ran = dispatcher.Pump();
  while (ran < 2 && dispatcher.WaitForJob(10000)) ran += dispatcher.Pump();
  ASSERT_EQ(ran, 2u);
  worker.join();
  EXPECT_TRUE(firstReturned);
  EXPECT_EQ(caught, "job failed");
}

TEST(TPumpedGuiDispatcher, OnTheGuiThreadSynchronizeRunsAtOnce) {
  TPumpedGuiDispatcher dispatcher;
  bool ran = false;
  dispatcher.Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_THROW(dispatcher.Synchronize([] { throw EInvalidOperation("x"); }), EInvalidOperation);
}

TEST(TPumpedGuiDispatcher, AJobIsPendingUntilItStartsRunning) {
  TPumpedGuiDispatcher dispatcher;
  bool pendingWhileRunning = true;
  dispatcher.Queue([&] { pendingWhileRunning = dispatcher.HasPendingJobs(); });
  EXPECT_TRUE(dispatcher.HasPendingJobs());
  dispatcher.ProcessPending();
  EXPECT_FALSE(dispatcher.HasPendingJobs());
  EXPECT_FALSE(pendingWhileRunning) << "a running job is pending no more";
}

// Without a widget kit no thread runs GUI jobs: handing one over fails at once instead of
// leaving the caller waiting for ever.
TEST(GuiDispatcher, RefusesJobsWhileNoGuiThreadRunsThem) {
  IGuiDispatcher& none = GuiDispatcher();
  EXPECT_THROW(none.Queue([] {}), EInvalidOperation);
  EXPECT_THROW(none.Synchronize([] {}), EInvalidOperation);
  EXPECT_FALSE(none.HasPendingJobs());
  none.ProcessPending();
}

TEST(GuiDispatcher, ATestCanInstallItsOwnDispatcherAndPutTheStandardOneBack) {
  TPumpedGuiDispatcher pumped;
  IGuiDispatcher* previous = SetGuiDispatcher(&pumped);
  EXPECT_EQ(&GuiDispatcher(), &pumped);
  // The kit opens while the test's dispatcher is in place: the test's one stays in use, and
  // putting back what was in use before yields the kit's.
  TPumpedGuiDispatcher standard;
  SetStandardGuiDispatcher(&standard);
  EXPECT_EQ(&GuiDispatcher(), &pumped);
  SetGuiDispatcher(previous);
  EXPECT_EQ(&GuiDispatcher(), &standard);
  EXPECT_EQ(SetGuiDispatcher(&pumped), &standard);
  SetGuiDispatcher(nullptr);
  EXPECT_EQ(&GuiDispatcher(), &standard);
  SetStandardGuiDispatcher(nullptr);
  EXPECT_EQ(&GuiDispatcher(), previous);
}

}  // namespace
}  // namespace tsq
