// Calls into the GUI thread: the GTK dispatcher through the real main loop, and the pumped
// dispatcher that model tests use.
#include "kit/gui_dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/thread_util.h"
#include "kit/application.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

// Queue only stores a job; Pump runs the stored ones on its own thread and returns how many it
// ran.
TEST(TPumpedGuiDispatcher, QueuedJobsRunOnThePumpingThreadInOrder) {
  TPumpedGuiDispatcher dispatcher;
  std::vector<int> order;
  // Neither vector needs a lock: the worker only hands over jobs that write to them, and those run
  // here, after the join.
  std::vector<TThreadID> threads;
  std::thread worker([&] {
    // The job copies i, so the three jobs keep 0, 1 and 2; a reference would outlive the loop
    // variable.
    for (int i = 0; i < 3; ++i)
      dispatcher.Queue([&, i] {
        order.push_back(i);
        threads.push_back(GetCurrentThreadId());
      });
  });
  // The join comes before the first pump, so it would never return if Queue waited for its job.
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the pump
  EXPECT_EQ(dispatcher.PendingCount(), 3u);
  EXPECT_EQ(dispatcher.Pump(), 3u);
  EXPECT_EQ(order, std::vector<int>({0, 1, 2}));
  EXPECT_EQ(threads, std::vector<TThreadID>(3, GetCurrentThreadId()));
  // With nothing queued, Pump returns 0 at once and does not wait for a job.
  EXPECT_EQ(dispatcher.Pump(), 0u);
}

// The worker blocks in Synchronize until this thread pumps, and an exception thrown by the job
// comes out of that call on the worker, where it can be caught by its own type.
TEST(TPumpedGuiDispatcher, SynchronizeWaitsForThePumpAndRaisesTheJobsException) {
  TPumpedGuiDispatcher dispatcher;
  // Atomic because this thread reads it while the worker may be writing it.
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
  // The sum is 2 either way: 2 from the first pump, or 1 from it and 1 from a later one.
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
  // Run in place, a job's exception passes straight through Synchronize to the caller.
  EXPECT_THROW(dispatcher.Synchronize([] { throw EInvalidOperation("x"); }), EInvalidOperation);
}

TEST(GuiDispatcher, ATestCanInstallItsOwnDispatcher) {
  IGuiDispatcher& gtk = GuiDispatcher();
  TPumpedGuiDispatcher pumped;
  IGuiDispatcher* previous = SetGuiDispatcher(&pumped);
  // The setter hands back the dispatcher that was in force until then.
  EXPECT_EQ(previous, &gtk);
  EXPECT_EQ(&GuiDispatcher(), &pumped);
  // Null brings the former dispatcher back. It has to happen before pumped goes out of scope, or
  // the process-wide dispatcher would be a destroyed object.
  SetGuiDispatcher(nullptr);
  EXPECT_EQ(&GuiDispatcher(), &gtk);
}

class TGtkGuiDispatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failure to open the widget set becomes a skip, and a skip in SetUp keeps the test body
    // from running.
    try {
      InitializeWidgetSet();
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no X display (" << e.what() << "): run under xvfb-run";
    }
  }
};

TEST_F(TGtkGuiDispatcherTest, JobsFromAWorkerRunInTheMainLoop) {
  TGtkGuiDispatcher dispatcher;
  std::vector<std::string> log;
  // Tells the loop below when to stop; the worker sets it last, after both of its Synchronize
  // calls have returned.
  std::atomic<bool> done{false};
  std::string caught;
  std::thread worker([&] {
    dispatcher.Queue([&] { log.push_back("queued"); });
    dispatcher.Synchronize([&] {
      EXPECT_TRUE(IsMainThread());
      log.push_back("synchronised");
    });
    try {
      dispatcher.Synchronize([] { throw EInvalidOperation("failed on the GUI thread"); });
    } catch (const EInvalidOperation& e) {
      caught = e.Message();
    }
    done = true;
  });
  while (!done) Application().ProcessMessages();
  // Joining before the loop has ended would deadlock: the worker's Synchronize needs this thread
  // to run its job.
  worker.join();
  // The queued job was handed over first and runs first, although the worker did not wait for it.
  EXPECT_EQ(log, std::vector<std::string>({"queued", "synchronised"}));
  EXPECT_EQ(caught, "failed on the GUI thread");
}

TEST_F(TGtkGuiDispatcherTest, OnTheGuiThreadSynchronizeRunsAtOnceAndQueueWaitsForTheLoop) {
  TGtkGuiDispatcher dispatcher;
  int ran = 0;
  dispatcher.Synchronize([&] { ran = 1; });
  EXPECT_EQ(ran, 1);
  dispatcher.Queue([&] { ran = 2; });
  EXPECT_EQ(ran, 1);
  Application().ProcessMessages();
  EXPECT_EQ(ran, 2);
}

// A GUI thread waiting for a worker asks whether the worker handed it a job meanwhile.
TEST_F(TGtkGuiDispatcherTest, AJobIsPendingFromItsHandOverUntilItStartsRunning) {
  TGtkGuiDispatcher dispatcher;
  Application().ProcessMessages();
  ASSERT_FALSE(dispatcher.HasPendingJobs());
  // Starts as true, so the last check on it passes only if the job really ran and saw nothing
  // pending.
  bool pendingWhileRunning = true;
  std::thread([&] { dispatcher.Queue([] {}); }).join();
  // Queued last, so no other job is behind it when it runs; it must not count itself either.
  dispatcher.Queue([&] { pendingWhileRunning = dispatcher.HasPendingJobs(); });
  EXPECT_TRUE(dispatcher.HasPendingJobs());
  Application().ProcessMessages();
  EXPECT_FALSE(dispatcher.HasPendingJobs());
  EXPECT_FALSE(pendingWhileRunning) << "a running job is pending no more";

  // The pumped dispatcher keeps the same rule, with Pump in the place of the main loop.
  TPumpedGuiDispatcher pumped;
  pumped.Queue([] {});
  EXPECT_TRUE(pumped.HasPendingJobs());
  pumped.Pump();
  EXPECT_FALSE(pumped.HasPendingJobs());
}

}  // namespace
}  // namespace tsq
