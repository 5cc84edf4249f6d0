/*
 * Checks the order, emptiness and ownership rules of the plain and the synchronised queue. Tracked
 * objects add their name to a shared list when they are destroyed, which shows who freed what and
 * in which order. The last test has several threads push at once while the main thread pops.
 */
#include "foundation/sync_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "tracked_object.h"

namespace tsq {
namespace {

using test::TTrackedObject;

TEST(Queue, FirstInFirstOut) {
  TutlQueue<std::string> queue;
  std::string item = "stale";
  EXPECT_FALSE(queue.Pop(item));
  EXPECT_EQ(item, "") << "a failed pop yields the empty value";
  for (const char* s : {"a", "b", "c"}) queue.Push(s);
  EXPECT_EQ(queue.Count(), 3);
  std::string popped;
  while (queue.Pop(item)) popped += item;
  EXPECT_EQ(popped, "abc");
  EXPECT_EQ(queue.Count(), 0);
  queue.Push("again");
  EXPECT_TRUE(queue.Pop(item));
  EXPECT_EQ(item, "again");
}

TEST(Queue, EmptyPopYieldsNullAndOwningQueueFreesWhatIsLeft) {
  std::vector<std::string> freed;
  {
    TutlSyncQueue<TTrackedObject*> queue(true);
    // A pointer that is not null and is never followed, so the null seen afterwards can only come
    // from the failed Pop.
    TTrackedObject* item = reinterpret_cast<TTrackedObject*>(1);
    EXPECT_FALSE(queue.Pop(item));
    EXPECT_EQ(item, nullptr);
    queue.Push(new TTrackedObject("a", freed));
    queue.Push(new TTrackedObject("b", freed));
    queue.Push(new TTrackedObject("c", freed));
    ASSERT_TRUE(queue.Pop(item));
    EXPECT_EQ(item->Name(), "a");
    delete item;  // popped: the caller's now
    queue.Clear();
    // "a" was deleted by the test itself, "b" and "c" by Clear in queue order; "d" is then left
    // for the queue's destructor.
    EXPECT_EQ(freed, (std::vector<std::string>{"a", "b", "c"}));
    queue.Push(new TTrackedObject("d", freed));
  }
  EXPECT_EQ(freed.back(), "d");
}

TEST(Queue, NonOwningQueueLeavesObjects) {
  std::vector<std::string> freed;
  TTrackedObject a("a", freed);
  {
    TutlQueue<TTrackedObject*> queue(false);
    queue.Push(&a);
    // The same stack object is queued twice; a queue that freed its items here would delete memory
    // that never came from new.
    queue.Push(&a);
    queue.Clear();
    queue.Push(&a);
  }
  EXPECT_TRUE(freed.empty());
}

// Several producers and one consumer at once: every item arrives exactly once and each producer's
// items arrive in the order it pushed them.
TEST(SyncQueue, ManyProducersOneConsumer) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 5000;
  TutlSyncQueue<std::pair<int, int>> queue;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&queue, p] {
      for (int i = 0; i < kPerProducer; ++i) queue.Push({p, i});
    });
  std::vector<int> next(kProducers, 0);
  int received = 0;
  bool inOrder = true;
  std::pair<int, int> item;
  while (received < kProducers * kPerProducer) {
    if (!queue.Pop(item)) {
      std::this_thread::yield();
      continue;
    }
    // Each item is a producer's number and its running index, and next holds the index due from
    // each producer. A skipped, repeated or overtaken item therefore clears inOrder, even though
    // the producers' items are mixed.
    inOrder = inOrder && item.second == next[item.first];
    next[item.first] = item.second + 1;
    ++received;
  }
  for (auto& t : producers) t.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
  EXPECT_FALSE(queue.Pop(item));
  EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
}  // namespace tsq
