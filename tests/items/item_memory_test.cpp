// What a 2D item keeps in memory beside its result. Mesa's software driver keeps textures in
// the process's heap, so the heap's bytes in use show what the GL objects of an item hold: its
// result texture, once, after its first computation as after a change; its mipmaps only while
// something samples it minified (the preview window, a 3D item).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "gl/bitmap_data.h"
#include "foundation/stream.h"
#include "items/blend_generator.h"
#include "items/texture_item.h"
#include "kit/bitmap.h"
#include "tests/foundation/heap_bytes.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/shader_test_support.h"
#include "tests/items/test_item.h"

namespace tsq {
namespace {

constexpr int32_t kSize = 1024;
constexpr double kMiB = 1024.0 * 1024.0;
// The result texture of kSize² RGBA8, level 0 alone and with its mipmaps.
constexpr double kLevelZeroBytes = double{kSize} * kSize * 4;
constexpr double kMipmappedBytes = kLevelZeroBytes * 4 / 3;
// The item's other objects (its preview framebuffer, program and bookkeeping) and what the
// heap's count varies by: less than the mipmaps, a third of level 0.
constexpr double kSmallObjectBytes = 1.0 * kMiB;

// llvmpipe's rasteriser threads let go of a texture the program deleted only when the driver
// next reuses a scene that drew with it, and which of its scenes it reuses depends on how far
// the threads have come: no GL call waits for that, and the heap would count the driver's
// schedule beside what the items hold. Rasterised on the thread that flushes, every scene ends
// at its flush. The driver reads the setting when the process makes its first GL context, so a
// process that runs these tests sets it before any test.
class TRasteriseWhereTheWorkIsFlushed : public ::testing::Environment {
public:
  void SetUp() override {
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
      const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
      if (suite.should_run() && std::string_view(suite.name()) == "ItemMemory") setenv("LP_NUM_THREADS", "0", 1);
    }
  }
};

::testing::Environment* const rasteriseWhereTheWorkIsFlushed =
    ::testing::AddGlobalTestEnvironment(new TRasteriseWhereTheWorkIsFlushed);

// Shader items among them load the program's own shader files.
class ItemMemory : public ShaderItemTest {
protected:
  static void SizeIt(TTestItem& item) {
    item.WithUpdate(TItemProperties(), [&] {
      item.SetFormat(tfRGBA8ub4);
      item.SetSize(kSize, kSize);
    });
  }

  // The driver's own buffers for drawing at that size come with the first item drawn: that one
  // stays while the test measures, so that the measured item gets storage of its own.
  TItemPtr<TTestItem> FirstDrawnItem() {
    auto first = CreateItem<TTestItem>(0);
    SizeIt(*first);
    EXPECT_TRUE(WaitIdle(*first));
    return first;
  }

  // What a job queued and did not flush is drawn, and the storage it read let go, only at the
  // next flush.
  static void LetTheDriverCatchUp(TTestItem& other) { other.FinishDriverWork(); }

  // The item is idle and the driver done with what its jobs queued.
  bool Settled(const TItem2D& item, TTestItem& first) {
    if (!WaitIdle(item)) return false;
    LetTheDriverCatchUp(first);
    return true;
  }

  // The heap's bytes in use from now on, in MiB.
  std::function<double()> HeldFromNow(TTestItem& other) {
    LetTheDriverCatchUp(other);
    const double before = static_cast<double>(test::HeapBytesInUse());
    return [before] { return (static_cast<double>(test::HeapBytesInUse()) - before) / kMiB; };
  }
};

TEST_F(ItemMemory, AnItemNothingSamplesMinifiedHoldsItsLevelZeroAloneAfterItsFirstComputationAndAfterAChange) {
  const auto first = FirstDrawnItem();
  auto item = CreateItem<TTestItem>(0);
  ASSERT_TRUE(WaitIdle(*item));
  const auto held = HeldFromNow(*first);
  SizeIt(*item);
  ASSERT_TRUE(Settled(*item, *first));
  EXPECT_LE(held(), (kLevelZeroBytes + kSmallObjectBytes) / kMiB) << "after the first computation";
  ASSERT_NE(item->Preview(), nullptr);
  item->SetValue(0.5f);
  ASSERT_TRUE(Settled(*item, *first));
  EXPECT_LE(held(), (kLevelZeroBytes + kSmallObjectBytes) / kMiB) << "after a change";
}

// The preview window comes to an item already computed, and goes again: the item gets its
// mipmaps in place (never its picture twice), and gives them up at its next computation.
TEST_F(ItemMemory, AMipmapUserAddsTheMipmapsOnceAndTheNextComputationAfterItDropsThem) {
  const auto first = FirstDrawnItem();
  auto item = CreateItem<TTestItem>(0);
  ASSERT_TRUE(WaitIdle(*item));
  const auto held = HeldFromNow(*first);
  SizeIt(*item);
  ASSERT_TRUE(Settled(*item, *first));
  item->AddMipmapUser();
  ASSERT_TRUE(Settled(*item, *first));
  EXPECT_LE(held(), (kMipmappedBytes + kSmallObjectBytes) / kMiB) << "after the mipmaps came";
  item->SetValue(0.5f);
  ASSERT_TRUE(Settled(*item, *first));
  EXPECT_LE(held(), (kMipmappedBytes + kSmallObjectBytes) / kMiB) << "after a change while in use";
  item->RemoveMipmapUser();
  item->SetValue(0.25f);
  ASSERT_TRUE(Settled(*item, *first));
  EXPECT_LE(held(), (kLevelZeroBytes + kSmallObjectBytes) / kMiB) << "after the user went";
}

// A consumer of its source's own size reads it unminified, also through the source's mipmap
// filter: the source gets no mipmaps for it.
TEST_F(ItemMemory, AConsumerOfTheSourcesOwnSizeLeavesItsLevelZeroAlone) {
  const auto first = FirstDrawnItem();
  auto source = CreateItem<TTestItem>(0);
  SizeIt(*source);
  ASSERT_TRUE(Settled(*source, *first));
  ASSERT_TRUE(IsMipmapFilter(source->TextureMinFilter()));
  auto blend = CreateItem<TBlendGenerator>();
  ASSERT_TRUE(WaitIdle(*blend));
  const auto held = HeldFromNow(*first);
  blend->SetSource(0, source.get());
  ASSERT_TRUE(Settled(*blend, *first));
  ASSERT_EQ(blend->GetWidth(), kSize);
  // The consumer's own result of level 0, and nothing for the source.
  EXPECT_LE(held(), (kLevelZeroBytes + kSmallObjectBytes) / kMiB);
}

// A picture whose left half alternates black and white texels and whose right half is a
// gradient: point samples of level 0 would show the left half as noise, any mipmaps of it as a
// flat grey.
std::unique_ptr<TglBitmapData> CheckerAndGradient() {
  TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{kSize} * kSize * 3);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      const uint8_t value = x < kSize / 2 ? ((x + y) % 2) * 255 : static_cast<uint8_t>((x - kSize / 2) / 2);
      for (int c = 0; c < 3; ++c) buffer[(int64_t{y} * kSize + x) * 3 + c] = value;
    }
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), tfRGB8ub3, kSize, kSize);
  return data;
}

// The node window's preview of a texture without mipmaps looks as it did when every result had
// them: the checker a flat grey, the gradient as it runs, within the rounding of the levels.
TEST_F(ItemMemory, ThePreviewOfAnItemWithoutMipmapsShowsTheFilteredPicture) {
  TMemoryStream picture;
  CheckerAndGradient()->SaveToStream(picture, ftBMP);
  picture.SetPosition(0);
  for (const bool mipmapped : {false, true}) {
    SCOPED_TRACE(mipmapped ? "with a mipmap user" : "without mipmaps");
    auto item = CreateItem<TTextureItem>();
    if (mipmapped) item->AddMipmapUser();
    picture.SetPosition(0);
    item->LoadFromStream(picture);
    ASSERT_TRUE(WaitIdle(*item));
    const TBitmap* preview = item->Preview();
    ASSERT_NE(preview, nullptr);
    const int w = preview->Width(), h = preview->Height();
    ASSERT_GT(w, 40);
    int worst = 0;
    // Two pixels kept off the edges, where the repeating texture blends the other side in, and
    // off the seam between the halves.
    for (int y = 2; y < h - 2; ++y)
      for (int x = 2; x < w - 2; ++x) {
        if (std::abs(2 * x + 1 - w) < 5) continue;
        const double u = (x + 0.5) / w * kSize;
        const double expected = u < kSize / 2.0 ? 127.5 : (u - kSize / 2.0) / 2 - 0.5;
        const int red = static_cast<int>((preview->GetPixel(x, y) >> 16) & 0xFF);
        worst = std::max(worst, static_cast<int>(std::abs(red - expected) + 0.5));
      }
    EXPECT_LE(worst, 4);
    if (mipmapped) item->RemoveMipmapUser();
  }
}

}  // namespace
}  // namespace tsq
