#include "foundation/spin_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/exceptions.h"
#include "foundation/interface_no_ref_count.h"
#include "foundation/try_cast.h"

namespace tsq {
namespace {

// Returns once another thread, which sets trying just before it calls Enter, is on its way into
// a lock held here, and has had a while to spin. The while only lets a faulty lock show itself
// (it lets the thread in): a sound one keeps it out however long it tries, so no timing fails it.
void AwaitTrying(const std::atomic<bool>& trying) {
  while (!trying) std::this_thread::yield();
  SleepMs(20);
}

TEST(SpinLock, ReentriesMustAllBeLeftBeforeAnotherThreadEnters) {
  TutlSpinLock lock;
  for (int i = 0; i < 3; ++i) lock.Enter();
  std::atomic<bool> trying{false}, entered{false};
  std::thread other([&] {
    trying = true;
    lock.Enter();
    entered = true;
    lock.Leave();
  });
  lock.Leave();
  lock.Leave();
  AwaitTrying(trying);
  EXPECT_FALSE(entered) << "two of three leaves must keep the lock held";
  lock.Leave();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(SpinLock, LeaveFromANonOwnerChangesNothing) {
  TutlSpinLock lock;
  lock.Enter();
  std::thread([&] { lock.Leave(); }).join();
  std::atomic<bool> trying{false}, entered{false};
  std::thread other([&] {
    trying = true;
    lock.Enter();
    entered = true;
    lock.Leave();
  });
  AwaitTrying(trying);
  EXPECT_FALSE(entered);
  lock.Leave();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(SpinLock, KeepsCountsExactUnderContention) {
  TutlSpinLock lock;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        lock.Enter();
        lock.Enter();
        ++counter;
        lock.Leave();
        lock.Leave();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(SharedExceptions, MessagesAndClassNames) {
  EOutOfRange range(5, 0, 2);
  EXPECT_EQ(range.Message(), "index (5) out of range (0:2)");
  EXPECT_STREQ(range.ClassName(), "EOutOfRange");
  EXPECT_EQ(EArgumentNil("aStream").Message(), "argument 'aStream' can not be nil!");
  EXPECT_EQ(EFileDoesntExists("/x/tsq.data").Message(), "file doesn't exists: /x/tsq.data");
  EXPECT_EQ(EutlMapKeyNotFound().Message(), "key not found");
  EXPECT_EQ(EutlMapKeyAlreadyExists().Message(), "key already exists");
  EutlEnumConvert convert("isFoo", "TItemStatus");
  EXPECT_EQ(convert.Message(), "isFoo is not a TItemStatus");
  EXPECT_NE(dynamic_cast<EConvertError*>(&convert), nullptr);
  EWait wait("wait failed", 2);
  EXPECT_EQ(wait.WaitResult(), 2u);
  EXPECT_STREQ(ExceptionClassName(EutlMapKeyNotFound()), "EutlMapKeyNotFound");
}

struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};

TEST(TryCastObject, TestsTheClassBeforeCasting) {
  Derived derived;
  Base base;
  Derived* out = &derived;
  EXPECT_FALSE(TryCastObject<Derived>(static_cast<Base*>(nullptr), out));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(TryCastObject<Derived>(&base, out));
  Base* asBase = &derived;
  ASSERT_TRUE(TryCastObject<Derived>(asBase, out));
  EXPECT_EQ(out, &derived);
}

TEST(InterfaceNoRefCount, SurvivesTheReleaseOfItsLastReference) {
  auto* object = new TutlInterfaceNoRefCount;
  EXPECT_EQ(object->_AddRef(), 1);
  EXPECT_EQ(object->_Release(), 0);
  EXPECT_EQ(object->RefCount(), 0);  // still alive: its owner frees it
  delete object;
}

}  // namespace
}  // namespace tsq
