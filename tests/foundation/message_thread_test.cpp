/*
 * Drives a message thread from the outside: the test's thread queues messages, the worker's loop
 * takes them out and handles them, and a synchronous message releases its sender once it is
 * settled. The tests rely on that release, as a SendMessage that has returned shows how far the
 * worker has got. Terminating and joining are left to the worker's destructor, so leaving a scope
 * ends its thread.
 */
#include "foundation/message_thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/exceptions.h"

namespace tsq {
namespace {

// The usual body of a message thread: wait for messages, process them, until terminated.
class TWorkerThread : public TutlMessageThread {
public:
  // The running loop calls the overridden HandleMessage and counts in otherIds, so it must have
  // ended before this part of the object is destroyed; joining in the base destructor would be too
  // late.
  ~TWorkerThread() override {
    Terminate();
    WaitFor();
  }
  std::atomic<int> otherIds{0};

protected:
  void Execute() override {
    while (!Terminated())
      if (MessageQueue().WaitForMessages(10)) ProcessMessages();
  }
  void HandleMessage(TutlMessage& message) override {
    if (message.ID() != kCallbackMsgId && message.ID() != kSyncCallbackMsgId) ++otherIds;
    TutlMessageThread::HandleMessage(message);
  }
};

class TCountingCallback : public TutlCallbackMsg {
public:
  explicit TCountingCallback(std::atomic<int>& counter) : counter_(&counter) {}
  void ExecuteCallback() override { ++*counter_; }

private:
  std::atomic<int>* counter_;
};

class TRecordingSyncCallback : public TutlSyncCallbackMsg {
public:
  void ExecuteCallback() override {
    ranOn = GetCurrentThreadId();
    if (fail) throw EInvalidOperation("job failed");
  }
  TThreadID ranOn = 0;
  bool fail = false;
};

TEST(MessageThread, RunsCallbacksOnItsOwnThread) {
  TWorkerThread thread;
  std::atomic<int> asyncRuns{0};
  thread.PostMessage(std::make_shared<TCountingCallback>(asyncRuns));  // before the start: it waits
  thread.Start();
  thread.PostMessage(std::make_shared<TCountingCallback>(asyncRuns));
  thread.PostMessage(std::make_shared<TutlMessage>(77, 0, 0));
  auto sync = std::make_shared<TRecordingSyncCallback>();
  // Sent last, so its return means the three messages posted before it are done and the counters
  // below are final.
  ASSERT_EQ(thread.SendMessage(sync, INFINITE), TWaitResult::wrSignaled);
  EXPECT_EQ(sync->ranOn, thread.ThreadID());
  EXPECT_NE(sync->ranOn, GetCurrentThreadId());
  EXPECT_EQ(asyncRuns.load(), 2) << "messages run in the order they were posted";
  EXPECT_EQ(thread.otherIds.load(), 1);
}

TEST(MessageThread, FailedSendReleasesTheSenderWithTheError) {
  TWorkerThread thread;
  thread.Start();
  auto sync = std::make_shared<TRecordingSyncCallback>();
  sync->fail = true;
  ASSERT_EQ(thread.SendMessage(sync, INFINITE), TWaitResult::wrSignaled);
  EXPECT_THROW(sync->RaiseError(), EInvalidOperation);
}

TEST(MessageThread, IsListedInTheMapWhileItLives) {
  TThreadID id;
  {
    TWorkerThread thread;
    thread.Start();
    auto sync = std::make_shared<TRecordingSyncCallback>();
    thread.SendMessage(sync, INFINITE);  // the thread runs and has registered
    id = thread.ThreadID();
    // Declared after the thread, the guard is destroyed first, so the lock is free again while the
    // thread is torn down.
    CriticalSectionGuard guard(MessageThreadMap().Lock());
    EXPECT_EQ(MessageThreadMap().GetValue(id), &thread);
  }
  CriticalSectionGuard guard(MessageThreadMap().Lock());
  EXPECT_FALSE(MessageThreadMap().Contains(id));
}

}  // namespace
}  // namespace tsq
