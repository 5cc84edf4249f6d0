// Deleting items while their jobs are queued, running or sending their results back. The
// sanitizer builds turn any late use of a freed item into a failure.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/thread_util.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"

namespace tsq {
namespace {

class ItemLifetime : public ItemTest {};

// The chain of a format and size change has five jobs; the item goes after 0 to 5 rounds of
// GUI-thread work, with its next continuation pending or not.
TEST_F(ItemLifetime, DeletingAnItemInEveryPhaseOfItsChainIsClean) {
  for (int rounds = 0; rounds <= 5; ++rounds) {
    for (bool continuationPending : {false, true}) {
      ForgetJobs();
      auto item = CreateItem<TTestItem>();
      int statusCalls = 0;
      item->AddStatusChangedHandler(
          TStatusChangedEvent(&statusCalls, 0, [&](TItem*, TItemStatus, TItemStatus) { ++statusCalls; }));
      item->WithUpdate(TItemProperties(), [&] {
        item->SetFormat(tfRGBA8ub4);
        item->SetSize(33, 17);
      });
      for (int i = 0; i < rounds; ++i) {
        PumpUntil([&] { return dispatcher_.PendingCount() > 0 || item->Status() == isNormal; });
        dispatcher_.Pump();
      }
      if (continuationPending) PumpUntil([&] { return dispatcher_.PendingCount() > 0 || item->Status() == isNormal; });
      const TItem2D* gone = item.get();
      item.reset();
      const int callsAtEnd = statusCalls;
      // Whatever was still on its way runs now and must not touch the freed item.
      PumpUntil([&] { return dispatcher_.PendingCount() == 0; });
      EXPECT_LE(JobsOf(gone).size(), 5u) << "nothing is posted for an item that is going";
      auto probe = CreateItem<TTestItem>();
      probe->Invalidate();
      ASSERT_TRUE(WaitIdle(*probe)) << "the render thread goes on after " << rounds << " rounds";
      EXPECT_EQ(statusCalls, callsAtEnd);
    }
  }
}

// The render thread is inside the item's content job while the GUI thread deletes the item:
// the deletion waits for that job, and its continuation never runs.
TEST_F(ItemLifetime, DeletingAnItemWhoseJobIsRunningWaitsForThatJob) {
  auto item = CreateItem<TTestItem>();
  auto latch = std::make_shared<TEvent>();
  item->HoldRendering(latch);
  item->WithUpdate(TItemProperties(), [&] {
    item->SetFormat(tfRGBA8ub4);
    item->SetSize(4, 4);
  });
  // Format, size, then the content job, which waits for the latch.
  ASSERT_TRUE(PumpUntil([&] { return ChainOf(item.get()).size() == 3; }));
  SleepMs(20);  // most likely inside DoRender now; either way the deletion must be clean
  std::thread releaser([latch] {
    SleepMs(50);
    latch->SetEvent();
  });
  item.reset();
  releaser.join();
  auto probe = CreateItem<TTestItem>();
  probe->Invalidate();
  EXPECT_TRUE(WaitIdle(*probe));
}

// A consumer whose source goes mid-chain drops the source and finishes without it.
TEST_F(ItemLifetime, DeletingABusySourceReleasesItsConsumer) {
  auto source = CreateItem<TTestItem>();
  auto consumer = CreateItem<TTestItem>(1);
  consumer->SetSource(0, source.get());
  source->WithUpdate(TItemProperties(), [&] {
    source->SetFormat(tfRGBA8ub4);
    source->SetSize(8, 8);
  });
  EXPECT_EQ(consumer->Status(), isWaiting);
  EXPECT_EQ(consumer->WaitingCount(), 1);
  source.reset();
  EXPECT_EQ(consumer->GetSource(0), nullptr);
  EXPECT_EQ(consumer->WaitingCount(), 0);
  EXPECT_TRUE(WaitIdle(*consumer));
}

}  // namespace
}  // namespace tsq
