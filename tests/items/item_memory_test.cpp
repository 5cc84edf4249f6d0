// What a 2D item keeps in memory beside its result. Mesa's software driver keeps textures in
// the process's heap, so the heap's bytes in use show what the GL objects of an item hold: its
// result texture with its mipmaps, once, after its first computation as after a change.
#include <gtest/gtest.h>

#include "tests/foundation/heap_bytes.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"

namespace tsq {
namespace {

constexpr int32_t kSize = 1024;
constexpr double kMiB = 1024.0 * 1024.0;
// The result texture of kSize² RGBA8 with its mipmaps.
constexpr double kResultBytes = double{kSize} * kSize * 4 * 4 / 3;
// The item's other objects: its preview framebuffer, program and bookkeeping.
constexpr double kSmallObjectBytes = 0.5 * kMiB;

class ItemMemory : public ItemTest {
protected:
  static void SizeIt(TTestItem& item) {
    item.WithUpdate(TItemProperties(), [&] {
      item.SetFormat(tfRGBA8ub4);
      item.SetSize(kSize, kSize);
    });
  }
};

TEST_F(ItemMemory, ABufferedItemHoldsItsResultOnceAfterItsFirstComputationAndAfterAChange) {
  // The driver's own buffers for drawing at that size come with the first item drawn: that one
  // stays, so that the measured item gets storage of its own.
  auto first = CreateItem<TTestItem>(0);
  SizeIt(*first);
  ASSERT_TRUE(WaitIdle(*first));
  auto item = CreateItem<TTestItem>(0);
  ASSERT_TRUE(WaitIdle(*item));
  const double before = static_cast<double>(test::HeapBytesInUse());
  const auto held = [before] { return (static_cast<double>(test::HeapBytesInUse()) - before) / kMiB; };
  SizeIt(*item);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_LE(held(), (kResultBytes + kSmallObjectBytes) / kMiB) << "after the first computation";
  item->SetValue(0.5f);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_LE(held(), (kResultBytes + kSmallObjectBytes) / kMiB) << "after a change";
}

}  // namespace
}  // namespace tsq
