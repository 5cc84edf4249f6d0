// Deleting items while their jobs are queued, running or sending their results back. The
// sanitizer builds turn any late use of a freed item into a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/gui_dispatch.h"
#include "gl/gl_loader.h"
#include "items/item_release.h"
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

// Holds an item's content job inside its work until Release, or until a long grace has passed:
// a grace that ends the hold means the GUI thread waited for the job.
class THeldContent {
public:
  explicit THeldContent(TTestItem& item) {
    item.HoldRendering(latch_, entered_);
    grace_ = std::thread([latch = latch_, graceUsed = graceUsed_] {
      if (latch->WaitFor(30000) != TWaitResult::wrSignaled) {
        graceUsed->store(true);
        latch->SetEvent();
      }
    });
  }
  ~THeldContent() {
    Release();
    grace_.join();
  }
  bool Entered() { return entered_->WaitFor(0) == TWaitResult::wrSignaled; }
  bool GraceUsed() const { return graceUsed_->load(); }
  void Release() { latch_->SetEvent(); }

private:
  std::shared_ptr<TEvent> latch_ = std::make_shared<TEvent>(), entered_ = std::make_shared<TEvent>();
  std::shared_ptr<std::atomic<bool>> graceUsed_ = std::make_shared<std::atomic<bool>>(false);
  std::thread grace_;
};

// The render thread is inside the item's content job while the GUI thread deletes the item: the
// deletion returns at once, and the item with its GL objects goes once that job has ended, its
// continuation never run.
TEST_F(ItemLifetime, DeletingAnItemWhoseJobIsRunningReturnsAtOnceAndFreesItAfterTheJob) {
  auto item = CreateItem<TTestItem>();
  THeldContent held(*item);
  item->WithUpdate(TItemProperties(), [&] {
    item->SetFormat(tfRGBA8ub4);
    item->SetSize(4, 4);
  });
  ASSERT_TRUE(PumpUntil([&] { return held.Entered(); }));
  const std::weak_ptr<const int> life = item->Life();
  const TTestItem* gone = item.get();
  item.reset();
  EXPECT_FALSE(held.GraceUsed()) << "the deletion waited for the running job";
  EXPECT_FALSE(life.expired()) << "freed while its job still runs";
  EXPECT_EQ(PendingItemReleaseCount(), 1u);
  held.Release();
  ASSERT_TRUE(PumpUntil([&] { return life.expired(); }));
  EXPECT_EQ(PendingItemReleaseCount(), 0u);
  EXPECT_EQ(ChainOf(gone), (std::vector<std::string>{"UpdateBufferFormat", "UpdateBufferSize", "Render"}))
      << "nothing more was posted, the preview of the held job not either";
  auto probe = CreateItem<TTestItem>();
  probe->Invalidate();
  EXPECT_TRUE(WaitIdle(*probe));
}

// At program end the render thread stops only after the deleted items' GL objects were released
// on it, behind the job that still ran.
TEST_F(ItemLifetime, ShutdownReleasesItemsOnTheirWayOutOnTheRenderThreadFirst) {
  auto item = CreateItem<TTestItem>();
  THeldContent held(*item);
  item->Invalidate();
  ASSERT_TRUE(PumpUntil([&] { return held.Entered(); }));
  struct TFinish {
    std::atomic<bool> ran{false}, onRenderContext{false};
  };
  auto finish = std::make_shared<TFinish>();
  const std::thread::id guiThread = std::this_thread::get_id();
  item->SetOnFinishGL([finish, guiThread] {
    finish->onRenderContext = std::this_thread::get_id() != guiThread && gl::glGetString(GL_VERSION) != nullptr;
    finish->ran = true;
  });
  const std::weak_ptr<const int> life = item->Life();
  item.reset();
  // The job ends while shut-down waits for it: it is released by GUI-thread work, which nothing
  // runs before shut-down serves the GUI thread while it waits.
  GuiDispatcher().Queue([&held] { held.Release(); });
  ShutdownItemRendering();
  EXPECT_TRUE(finish->ran);
  EXPECT_TRUE(finish->onRenderContext);
  EXPECT_TRUE(life.expired());
  EXPECT_EQ(PendingItemReleaseCount(), 0u);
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
