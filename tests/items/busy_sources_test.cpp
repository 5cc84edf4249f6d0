// The waiting of consumers for their busy sources, the same for a buffered item and the 3D
// preview: a source counts from going busy until it is normal again, whatever errors come
// between, once per slot it holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "items/item_3d.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"

namespace tsq {
namespace {

// A buffered item of two slots that only follows its sources: it starts no update of its own
// when a source is set.
class TTwoSlots : public TBufferedItem {
public:
  const char* ClassName() const override { return "TTwoSlots"; }
  int32_t GetSourceCount() const override { return 2; }
};

// A consumer of two slots as the test drives it.
struct TConsumer {
  TItemPtr<> item;
  IItemConsumer* consumer;
  std::function<int32_t()> waitingCount;
};

TConsumer Buffered() {
  auto item = CreateItem<TTwoSlots>();
  TTwoSlots* raw = item.get();
  return {TItemPtr<>(item.release()), raw, [raw] { return raw->WaitingCount(); }};
}

TConsumer Preview() {
  auto item = CreateItem<TItem3D>();
  TItem3D* raw = item.get();
  return {TItemPtr<>(item.release()), raw, [raw] { return raw->WaitingCount(); }};
}

class BusySources : public ItemTest {
protected:
  // A buffered consumer recomputes once its sources are ready: its status is read once its
  // jobs are done.
  bool Settle(TItem& item) {
    auto* item2D = dynamic_cast<TItem2D*>(&item);
    return item2D == nullptr || PumpUntil([&] { return item2D->UpdateCount() == 0; });
  }

  void ForEachConsumer(const std::function<void(TConsumer&, const std::string&)>& test) {
    for (auto [make, name] : {std::pair{&Buffered, "buffered item"}, std::pair{&Preview, "3D preview"}}) {
      SCOPED_TRACE(name);
      TConsumer consumer = make();
      test(consumer, name);
    }
  }
};

// Sources that only report statuses, as any source may.
TEST_F(BusySources, ASourceCountsFromBusyUntilNormalWhateverErrorsComeBetween) {
  struct TStep {
    const char* what;
    std::function<void(IItemConsumer&, TItem&)> act;
    TItemStatus status;
    int32_t waiting;
  };
  const auto status = [](TItemStatus s) { return [s](IItemConsumer&, TItem& a) { a.SetStatus(s); }; };
  const TStep steps[] = {
      {"idle source set", [](IItemConsumer& c, TItem& a) { c.SetSource(0, dynamic_cast<TItem2D*>(&a)); }, isNormal, 0},
      {"source updates", status(isUpdating), isWaiting, 1},
      {"fails while busy", status(isError), isError, 1},
      {"updates again", status(isUpdating), isWaiting, 1},
      {"ready", status(isNormal), isNormal, 0},
      {"fails", status(isError), isError, 0},
      {"updates after the error", status(isUpdating), isWaiting, 1},
      {"waits after the error", status(isWaiting), isWaiting, 1},
      {"ready after the error", status(isNormal), isNormal, 0},
      {"fails again", status(isError), isError, 0},
      {"normal without an update", status(isNormal), isError, 0},
      {"busy", status(isUpdating), isWaiting, 1},
      {"set busy into the second slot", [](IItemConsumer& c, TItem& a) { c.SetSource(1, dynamic_cast<TItem2D*>(&a)); },
       isWaiting, 2},
      {"fails in both slots", status(isError), isError, 2},
      {"updates in both slots", status(isUpdating), isWaiting, 2},
      {"ready in both slots", status(isNormal), isNormal, 0},
  };
  ForEachConsumer([&](TConsumer& c, const std::string&) {
    auto source = CreateItem<TTestItem>();
    for (const TStep& step : steps) {
      step.act(*c.consumer, *source);
      ASSERT_TRUE(Settle(*c.item)) << step.what;
      EXPECT_EQ(c.item->Status(), step.status) << step.what;
      EXPECT_EQ(c.waitingCount(), step.waiting) << step.what;
    }
    // Freed while busy: nothing is left to wait for.
    source->SetStatus(isUpdating);
    source.reset();
    ASSERT_TRUE(Settle(*c.item));
    EXPECT_EQ(c.waitingCount(), 0);
    EXPECT_EQ(c.item->Status(), isNormal);
  });
}

// A filter whose source failed comes back with its source's next update: its consumer, which
// was in error through it, waits for that update and is normal again after it.
TEST_F(BusySources, AConsumerBehindASourceThatFailedIsNormalAfterTheNextUpdate) {
  ForEachConsumer([&](TConsumer& c, const std::string&) {
    auto origin = CreateItem<TTestItem>();
    auto between = CreateItem<TTestItem>(1);
    between->SetSource(0, origin.get());
    c.consumer->SetSource(0, between.get());
    ASSERT_TRUE(WaitIdle(*between));
    ASSERT_TRUE(Settle(*c.item));
    origin->SetStatus(isError);
    ASSERT_EQ(between->Status(), isError);
    ASSERT_EQ(c.item->Status(), isError);
    origin->WithUpdate(TItemProperties(), [&] {
      origin->SetFormat(tfRGBA8ub4);
      origin->SetSize(4, 2);
    });
    EXPECT_EQ(c.item->Status(), isWaiting);
    ASSERT_TRUE(WaitIdle(*origin));
    ASSERT_TRUE(WaitIdle(*between));
    ASSERT_TRUE(Settle(*c.item));
    EXPECT_EQ(c.item->Status(), isNormal);
    EXPECT_EQ(c.waitingCount(), 0);
    EXPECT_EQ(between->GetWidth(), 4);
  });
}

}  // namespace
}  // namespace tsq
