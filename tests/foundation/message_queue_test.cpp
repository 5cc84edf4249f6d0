#include "foundation/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/logger.h"

namespace tsq {
namespace {

// Notes what it sees in the order things happen: log entries and message destructions.
struct TEventTrail {
  std::vector<std::string> entries;
};

class TTrailMessage : public TutlMessage {
public:
  TTrailMessage(uint32_t id, TEventTrail& trail) : TutlMessage(id, id * 10, -int64_t(id)), trail_(&trail) {}
  ~TTrailMessage() override { trail_->entries.push_back("freed " + std::to_string(ID())); }

private:
  TEventTrail* trail_;
};

class TErrorLog : public IutlLogConsumer {
public:
  explicit TErrorLog(TEventTrail& trail, std::function<void()> onEntry = {})
      : trail_(&trail), onEntry_(std::move(onEntry)) {
    Logger().RegisterConsumer(this, TutlLogLevel::llError);
  }
  ~TErrorLog() override { Logger().UnregisterConsumer(this, kAllLogLevels); }

  void WriteLog(TutlLogger&, TutlLogLevel, const std::string& sender, const std::string& message,
                TDateTime) override {
    senders.push_back(sender);
    if (onEntry_) onEntry_();
    trail_->entries.push_back("log " + message);
  }
  std::vector<std::string> senders;

private:
  TEventTrail* trail_;
  std::function<void()> onEntry_;
};

TEST(MessageQueue, WithoutHandlerNothingIsTaken) {
  TMessageQueue queue;
  queue.Push(std::make_shared<TutlMessage>(1, 0, 0));
  queue.Push(std::make_shared<TutlMessage>(2, 0, 0));
  EXPECT_FALSE(queue.ProcessMessages(nullptr));
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_TRUE(queue.WaitForMessages(0));
  std::vector<uint32_t> ids;
  EXPECT_TRUE(queue.ProcessMessages([&](TutlMessage& m) { ids.push_back(m.ID()); }));
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
  EXPECT_FALSE(queue.ProcessMessages([&](TutlMessage& m) { ids.push_back(m.ID()); }));
}

TEST(MessageQueue, EventFollowsTheQueueContents) {
  TMessageQueue queue;
  EXPECT_FALSE(queue.WaitForMessages(0));
  queue.Push(std::make_shared<TutlMessage>(1, 0, 0));
  queue.Push(std::make_shared<TutlMessage>(2, 0, 0));
  EXPECT_TRUE(queue.WaitForMessages(0));
  TutlMessagePtr message;
  ASSERT_TRUE(queue.Pop(message));
  EXPECT_TRUE(queue.WaitForMessages(0)) << "one message is still waiting";
  ASSERT_TRUE(queue.Pop(message));
  EXPECT_FALSE(queue.WaitForMessages(0));
  EXPECT_FALSE(queue.Pop(message));
  EXPECT_EQ(message, nullptr);
  queue.Push(std::make_shared<TutlMessage>(3, 0, 0));
  EXPECT_TRUE(queue.WaitForMessages(0));
  EXPECT_THROW(queue.Push(nullptr), EArgumentNil);
}

TEST(MessageQueue, FailedMessageIsFreedBeforeTheLogEntryAndProcessingGoesOn) {
  TEventTrail trail;
  TErrorLog log(trail);
  TMessageQueue queue;
  for (uint32_t id : {1u, 2u, 3u}) queue.Push(std::make_shared<TTrailMessage>(id, trail));
  EXPECT_TRUE(queue.ProcessMessages([&](TutlMessage& m) {
    trail.entries.push_back("run " + std::to_string(m.ID()));
    if (m.ID() == 1) throw EInvalidOperation("first one fails");
  }));
  EXPECT_EQ(trail.entries,
            (std::vector<std::string>{"run 1", "freed 1",
                                      "log error while progressing message: EInvalidOperation - first one fails",
                                      "run 2", "freed 2", "run 3", "freed 3"}));
  ASSERT_EQ(log.senders.size(), 1u);
  EXPECT_EQ(log.senders[0].rfind("TMessageQueue[0x", 0), 0u) << log.senders[0];
}

TEST(MessageQueue, StandardExceptionsAreLoggedWithTheirKind) {
  TEventTrail trail;
  TErrorLog log(trail);
  TMessageQueue queue;
  queue.Push(std::make_shared<TutlMessage>(1, 0, 0));
  queue.ProcessMessages([](TutlMessage&) { throw std::out_of_range("vector"); });
  ASSERT_EQ(trail.entries.size(), 1u);
  EXPECT_EQ(trail.entries[0], "log error while progressing message: ERangeError - vector");
}

TEST(MessageQueue, FailedSynchronousMessageIsFinishedBeforeTheLogEntryAndKeepsItsError) {
  TEventTrail trail;
  auto message = std::make_shared<TutlSyncCallbackMsg>();
  bool finishedWhenLogged = false;
  TErrorLog log(trail, [&] { finishedWhenLogged = message->Finished(); });
  TMessageQueue queue;
  queue.Push(message);
  queue.ProcessMessages([](TutlMessage&) { throw EReadError("read-back failed"); });
  EXPECT_TRUE(finishedWhenLogged);
  EXPECT_EQ(message->WaitFor(0), TWaitResult::wrSignaled);
  ASSERT_TRUE(message->Error());
  EXPECT_THROW(message->RaiseError(), EReadError);
  EXPECT_EQ(message.use_count(), 1) << "the queue let go of it; the sender's reference remains";
}

TEST(MessageQueue, SucceededSynchronousMessageHasNoError) {
  TMessageQueue queue;
  auto message = std::make_shared<TutlSynchronousMessage>(7, 1, 2);
  queue.Push(message);
  EXPECT_EQ(message->WaitFor(0), TWaitResult::wrTimeout);
  queue.ProcessMessages([](TutlMessage&) {});
  EXPECT_TRUE(message->Finished());
  EXPECT_FALSE(message->Error());
  EXPECT_NO_THROW(message->RaiseError());
}

TEST(MessageQueue, ForeignThrowEndsProcessingAfterSettlingTheMessage) {
  TEventTrail trail;
  TMessageQueue queue;
  auto first = std::make_shared<TutlSynchronousMessage>(1, 0, 0);
  queue.Push(first);
  queue.Push(std::make_shared<TTrailMessage>(2, trail));
  EXPECT_THROW(queue.ProcessMessages([](TutlMessage&) { throw 42; }), int);
  EXPECT_TRUE(first->Finished());
  EXPECT_TRUE(first->Error());
  EXPECT_EQ(queue.Count(), 1) << "the second message waits for the next round";
  EXPECT_TRUE(queue.WaitForMessages(0));
}

TEST(MessageQueue, HandlerMayPostToTheSameQueue) {
  TMessageQueue queue;
  std::vector<uint32_t> ids;
  queue.Push(std::make_shared<TutlMessage>(1, 0, 0));
  queue.ProcessMessages([&](TutlMessage& m) {
    ids.push_back(m.ID());
    if (m.ID() < 3) queue.Push(std::make_shared<TutlMessage>(m.ID() + 1, 0, 0));
  });
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_FALSE(queue.WaitForMessages(0));
}

TEST(MessageQueue, DestroyingTheQueueFreesQueuedMessagesButNotASendersMessage) {
  TEventTrail trail;
  auto held = std::make_shared<TutlSyncCallbackMsg>();
  {
    TMessageQueue queue;
    queue.Push(std::make_shared<TTrailMessage>(1, trail));
    queue.Push(held);
    queue.Push(std::make_shared<TTrailMessage>(2, trail));
  }
  EXPECT_EQ(trail.entries, (std::vector<std::string>{"freed 1", "freed 2"}));
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(held->ID(), kSyncCallbackMsgId);  // alive: ASan would report a use after free
}

TEST(MessageQueue, SenderThatGaveUpLeavesTheMessageToTheQueue) {
  TMessageQueue queue;
  std::weak_ptr<TutlSynchronousMessage> watch;
  {
    auto message = std::make_shared<TutlSynchronousMessage>(5, 0, 0);
    watch = message;
    queue.Push(message);
    EXPECT_EQ(message->WaitFor(1), TWaitResult::wrTimeout);
  }  // the sender drops its reference
  EXPECT_FALSE(watch.expired());
  queue.ProcessMessages([](TutlMessage& m) { EXPECT_EQ(m.ID(), 5u); });
  EXPECT_TRUE(watch.expired());
}

TEST(Message, ArgumentsAndIds) {
  struct TArgs {
    bool* freed;
    ~TArgs() { *freed = true; }
  };
  bool freed = false;
  {
    TutlMessage message(9, 0xFFFFFFFFFFFFFFFFull, -5);
    EXPECT_EQ(message.ID(), 9u);
    EXPECT_EQ(message.WParam(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(message.LParam(), -5);
    EXPECT_TRUE(message.OwnsArgs());
    message.SetArgs(new TArgs{&freed});
    EXPECT_EQ(message.ArgsAs<TArgs>()->freed, &freed);
  }
  EXPECT_TRUE(freed);
  freed = false;
  TArgs kept{&freed};
  {
    TutlMessage message(9, 0, 0);
    message.SetOwnsArgs(false);
    message.SetArgs(&kept);
  }
  EXPECT_FALSE(freed);
  EXPECT_EQ(TutlCallbackMsg().ID(), 0x10001u);
  EXPECT_EQ(TutlSyncCallbackMsg().ID(), 0x10002u);
  EXPECT_EQ(TutlCallbackMsg().WParam(), 0u);
}

// Producers on several threads, the consumer waiting for the event: every message arrives once
// and each producer's messages arrive in the order it pushed them.
TEST(MessageQueueThreads, ManyProducersOneConsumer) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 5000;
  TMessageQueue queue;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&queue, p] {
      for (int i = 0; i < kPerProducer; ++i) queue.Push(std::make_shared<TutlMessage>(p, i, 0));
    });
  std::vector<uint64_t> next(kProducers, 0);
  int received = 0;
  bool inOrder = true;
  while (received < kProducers * kPerProducer) {
    queue.WaitForMessages(1000);  // a lost signal costs a second, never a hang
    queue.ProcessMessages([&](TutlMessage& m) {
      inOrder = inOrder && m.WParam() == next[m.ID()];
      next[m.ID()] = m.WParam() + 1;
      ++received;
    });
  }
  for (auto& t : producers) t.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, std::vector<uint64_t>(kProducers, kPerProducer));
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_FALSE(queue.WaitForMessages(0));
}

// A push racing with the pop of the last message must leave the event signalled. One producer
// pushes a message about when the consumer pops the only other one, round after round, at
// offsets that sweep across the push.
TEST(MessageQueueThreads, PushRacingTheLastPopLeavesTheEventSet) {
  constexpr int kRounds = 2000;
  TMessageQueue queue;
  std::atomic<int> go{-1};    // the round both sides may start
  std::atomic<int> done{-1};  // the round the producer has pushed in
  std::thread producer([&] {
    for (int round = 0; round < kRounds; ++round) {
      // Spins so as to push the moment the round starts; yields only when it is kept waiting long.
      for (int spins = 0; go.load() < round; ++spins)
        if (spins > 100000) std::this_thread::yield();
      queue.Push(std::make_shared<TutlMessage>(2, 0, 0));
      done.store(round);
    }
  });
  int unsignalled = 0;
  for (int round = 0; round < kRounds; ++round) {
    queue.Push(std::make_shared<TutlMessage>(1, 0, 0));
    go.store(round);
    // Sweeps the moment of the pop across the producer's push.
    volatile int sink = 0;
    for (int delay = 0; delay < round % 400; ++delay) sink = delay;
    (void)sink;
    TutlMessagePtr message;
    queue.Pop(message);
    while (done.load() < round) std::this_thread::yield();
    // Exactly one message is left now, and nothing else touches the queue.
    if (!queue.WaitForMessages(0)) ++unsignalled;
    queue.Pop(message);
    if (queue.WaitForMessages(0)) ++unsignalled;
  }
  producer.join();
  EXPECT_EQ(unsignalled, 0);
}

// A sender on another thread waits for its synchronous message, also when the job fails.
TEST(MessageQueueThreads, WaitingSenderIsReleasedWhenTheJobFails) {
  TEventTrail trail;
  TErrorLog log(trail);
  TMessageQueue queue;
  auto message = std::make_shared<TutlSyncCallbackMsg>();
  std::thread receiver([&] {
    while (!queue.WaitForMessages(1000)) {
    }
    queue.ProcessMessages([](TutlMessage&) { throw EWriteError("disk full"); });
  });
  queue.Push(message);
  EXPECT_EQ(message->WaitFor(INFINITE), TWaitResult::wrSignaled);
  receiver.join();
  EXPECT_THROW(message->RaiseError(), EWriteError);
  EXPECT_EQ(log.senders.size(), 1u);
}

// Once released, the sender may read the error and free the message, the exception's only
// holder then. Here it does so after the receiving thread has logged the error and let go of it;
// the flag that tells it so is relaxed, so that only the queue's own hand-over orders the
// receiver's reading of the exception before the sender frees it.
TEST(MessageQueueThreads, SenderMayFreeTheErrorOnceReleased) {
  TEventTrail trail;
  TErrorLog log(trail);
  TMessageQueue queue;
  auto message = std::make_shared<TutlSyncCallbackMsg>();
  const std::string text = "disk full while the texture was written";  // longer than a short string
  std::atomic<bool> processed{false};
  std::thread receiver([&] {
    while (!queue.WaitForMessages(1000)) {
    }
    queue.ProcessMessages([&](TutlMessage&) { throw EWriteError(text); });
    processed.store(true, std::memory_order_relaxed);
  });
  queue.Push(message);
  EXPECT_EQ(message->WaitFor(INFINITE), TWaitResult::wrSignaled);
  while (!processed.load(std::memory_order_relaxed)) std::this_thread::yield();
  try {
    message->RaiseError();
    ADD_FAILURE() << "the error was not kept";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), text);
  }
  message.reset();
  receiver.join();
  ASSERT_EQ(trail.entries.size(), 1u);
  EXPECT_EQ(trail.entries[0], "log error while progressing message: EWriteError - " + text);
}

}  // namespace
}  // namespace tsq
