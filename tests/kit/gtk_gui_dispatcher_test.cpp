// Calls into the GUI thread through the GTK dispatcher and the real main loop.
#include "kit/gtk_gui_dispatcher.h"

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

class TGtkGuiDispatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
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
  worker.join();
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
  bool pendingWhileRunning = true;
  std::thread([&] { dispatcher.Queue([] {}); }).join();
  dispatcher.Queue([&] { pendingWhileRunning = dispatcher.HasPendingJobs(); });
  EXPECT_TRUE(dispatcher.HasPendingJobs());
  Application().ProcessMessages();
  EXPECT_FALSE(dispatcher.HasPendingJobs());
  EXPECT_FALSE(pendingWhileRunning) << "a running job is pending no more";
}

// Opening the widget set makes the GTK dispatcher the process-wide one, and the wait of a GUI
// thread for a worker runs the jobs handed over through it.
TEST_F(TGtkGuiDispatcherTest, IsTheStandardDispatcherOnceTheWidgetSetIsOpen) {
  ASSERT_EQ(&GuiDispatcher(), &StandardGtkGuiDispatcher());
  std::atomic<bool> done{false};
  bool onGuiThread = false;
  std::thread worker([&] {
    GuiDispatcher().Synchronize([&] { onGuiThread = IsMainThread(); });
    done = true;
  });
  while (!done) GuiDispatcher().ProcessPending();
  worker.join();
  EXPECT_TRUE(onGuiThread);
}

}  // namespace
}  // namespace tsq
