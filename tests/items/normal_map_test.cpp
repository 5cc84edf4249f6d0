// The normal map generators on the real render thread: the normals of flat pictures and ramps,
// with masks and merged, the merge generator's slots, and their settings.
#include <gtest/gtest.h>

#include "foundation/format.h"
#include "foundation/mcf_section.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "tests/items/normal_map_reference.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace {

using test::TNormal;
using test::TRgba;
using THeight = std::function<double(int, int)>;  // 0 .. 255

constexpr int32_t kSize = 8;

TRgba Grey(double v) {
  const auto g = static_cast<uint8_t>(v);
  return {g, g, g, 255};
}

TNormal NormalAt(const TglBitmapData& data, int32_t x, int32_t y) {
  const auto pixel = testing_bitmap::PixelAt(data, int64_t{y} * data.GetWidth() + x);
  return {double(pixel.data[0]), double(pixel.data[1]), double(pixel.data[2])};
}

void ExpectNormal(const TNormal& got, const TNormal& want, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1.0) << what << ", channel " << c;
}

class NormalMap : public ShaderItemTest {
protected:
  TItemPtr<TTextureItem> Heights(const THeight& height, int32_t w = kSize, int32_t h = kSize) {
    return Source(*test::PictureOf(w, h, [&](int32_t x, int32_t y) { return Grey(height(x, y)); }), tfRGBA8ub4);
  }
  // The inner pixels (the outer ones see the wrapped neighbours), away from the columns and
  // rows in skip, have the normal want.
  static void ExpectNormalInside(TItem2D& result, const TNormal& want, const std::string& what,
                                 const std::function<bool(int, int)>& skip = nullptr) {
    const auto pixels = ReadBack(result);
    for (int32_t y = 1; y < pixels->GetHeight() - 1; ++y)
      for (int32_t x = 1; x < pixels->GetWidth() - 1; ++x)
        if (!skip || !skip(x, y))
          ExpectNormal(NormalAt(*pixels, x, y), want, what + " at " + std::to_string(x) + ", " + std::to_string(y));
  }
};

TEST_F(NormalMap, SlotsAndTheResultFormat) {
  auto normal = CreateItem<TNormalMapGenerator>();
  EXPECT_EQ(normal->GetSourceCount(), 2);
  EXPECT_EQ(normal->GetSourceName(0), "Source");
  EXPECT_EQ(normal->GetSourceName(1), "Mask");
  EXPECT_THROW(normal->GetSourceName(2), EOutOfRange);
  auto heights = Heights([](int x, int) { return x * 16; }, 16, 8);
  normal->SetSource(0, heights.get());
  ASSERT_TRUE(WaitIdle(*normal));
  EXPECT_EQ(normal->GetWidth(), 16);
  EXPECT_EQ(normal->GetHeight(), 8);
  EXPECT_EQ(normal->GetFormat(), tfRGB8ub3);
  EXPECT_EQ(normal->GetDescription(), "NormalMap; RGB8");
  // uShift is one texel of the 16 x 8 result: only with it the ramp leans as it does on a
  // square picture.
  auto squareHeights = Heights([](int x, int) { return x * 16; }, 8, 8);
  auto square = CreateItem<TNormalMapGenerator>();
  square->SetSource(0, squareHeights.get());
  ASSERT_TRUE(WaitIdle(*square));
  ExpectNormalInside(*normal, NormalAt(*ReadBack(*square), 3, 3), "16 x 8");
  ForgetJobs();
  normal->SetLevel(1.0f);
  EXPECT_EQ(ChainOf(normal.get()), std::vector<std::string>{});
}

// Flat pictures and ramps (heights of r = g = b, rising by a step per texel), the strength of
// Level and the mask's grey, both responses; a roof of two ramps has each ramp's normal away
// from its ridge. How far a ramp leans only the program's own formula can say: this is the one
// test that expects it, from normalmap.shdr's header comment; the others compare maps.
TEST_F(NormalMap, RampsLeanAwayFromTheirRiseAsTheirStrengthSays) {
  struct TCase {
    const char* name;
    THeight height;
    double sx, sy;  // the step per texel along s and t, in 0 .. 1
    std::optional<int> mask;  // a constant grey
    float level;
    bool exponential;
    std::function<bool(int, int)> skip = nullptr;
  };
  const TCase cases[] = {
      {"flat", [](int, int) { return 128; }, 0, 0, std::nullopt, 1, false},
      {"flat, strong and exponential", [](int, int) { return 128; }, 0, 0, std::nullopt, 5, true},
      {"x-ramp", [](int x, int) { return x * 16; }, 16, 0, std::nullopt, 1, false},
      {"y-ramp", [](int, int y) { return 200 - y * 24; }, 0, -24, std::nullopt, 1, false},
      {"x-ramp, negative level", [](int x, int) { return x * 16; }, 16, 0, std::nullopt, -1, false},
      {"y-ramp, negative level", [](int, int y) { return 200 - y * 24; }, 0, -24, std::nullopt, -1.5f, false},
      {"diagonal ramp", [](int x, int y) { return 20 + x * 10 + y * 14; }, 10, 14, std::nullopt, 0.7f, false},
      {"diagonal ramp, exponential", [](int x, int y) { return 20 + x * 10 + y * 14; }, 10, 14, std::nullopt, 0.7f,
       true},
      {"x-ramp, exponential, negative", [](int x, int) { return x * 16; }, 16, 0, std::nullopt, -2, true},
      {"x-ramp, zero mask", [](int x, int) { return x * 16; }, 0, 0, 0, 3, false},
      {"x-ramp, half mask", [](int x, int) { return x * 8; }, 8, 0, 128, 2, false},
      {"x-ramp, full mask, exponential", [](int x, int) { return x * 8; }, 8, 0, 255, 1, true},
      {"left side of a roof", [](int x, int y) { return 200 - std::abs(x - 5) * 20 + y * 6; }, 20, 6, std::nullopt,
       1, false, [](int x, int) { return x >= 5; }},
      {"right side of a roof", [](int x, int y) { return 200 - std::abs(x - 5) * 20 + y * 6; }, -20, 6,
       std::nullopt, 1, false, [](int x, int) { return x <= 5; }},
  };
  auto normal = CreateItem<TNormalMapGenerator>();
  for (const TCase& c : cases) {
    auto heights = Heights(c.height);
    auto mask = c.mask ? Heights([&](int, int) { return *c.mask; }) : TItemPtr<TTextureItem>();
    normal->SetSource(0, heights.get());
    normal->SetSource(1, mask.get());
    normal->SetLevel(c.level);
    normal->SetExponential(c.exponential);
    ASSERT_TRUE(WaitIdle(*normal)) << c.name;
    const double maskWeight = c.mask ? *c.mask / 255.0 : 1.0;
    ExpectNormalInside(*normal, test::RampNormal(c.sx / 255, c.sy / 255, c.level, maskWeight, c.exponential), c.name,
                       c.skip);
    normal->SetSource(1, nullptr);
    normal->SetSource(0, nullptr);
  }
}

// A source that changes its size changes the texel distance "uShift".
TEST_F(NormalMap, TheTexelDistanceFollowsASizeChange) {
  const THeight ramp = [](int x, int y) { return x * 8 + y * 6; };
  auto heights = Heights(ramp, 8, 8);
  auto normal = CreateItem<TNormalMapGenerator>();
  normal->SetSource(0, heights.get());
  ASSERT_TRUE(WaitIdle(*normal));
  const TNormal before = NormalAt(*ReadBack(*normal), 3, 3);
  const std::string larger = dir_.File("larger.raw");
  {
    TFileStream stream(larger, fmCreate);
    test::PictureOf(16, 12, [&](int32_t x, int32_t y) { return Grey(ramp(x, y)); })->SaveToStream(stream, ftRAW);
  }
  heights->LoadFromFile(larger, tfRGBA8ub4);
  ASSERT_TRUE(WaitIdle(*heights));
  ASSERT_TRUE(WaitIdle(*normal));
  EXPECT_EQ(normal->GetWidth(), 16);
  EXPECT_EQ(normal->GetHeight(), 12);
  // The ramp rises as much per texel as before, so it leans as before.
  ExpectNormalInside(*normal, before, "16 x 12");
}

TEST_F(NormalMap, LevelAndResponseAreSaved) {
  auto normal = CreateItem<TNormalMapGenerator>();
  normal->SetLevel(-2.5f);
  normal->SetExponential(true);
  TutlMCFSection section;
  normal->SaveSettings(section);
  auto loaded = CreateItem<TNormalMapGenerator>();
  loaded->LoadSettings(section);
  EXPECT_EQ(loaded->Level(), -2.5f);
  EXPECT_TRUE(loaded->Exponential());
}

class NormalMapMerge : public NormalMap {
protected:
  // A normal map of heights, computed by the normal map generator.
  TItemPtr<TNormalMapGenerator> Map(const THeight& height, TItemPtr<TTextureItem>& heights) {
    heights = Heights(height);
    auto normal = CreateItem<TNormalMapGenerator>();
    normal->SetSource(0, heights.get());
    EXPECT_TRUE(WaitIdle(*normal));
    return normal;
  }
};

// Merging normal maps is adding the heights they come from, each weighed by its level: the
// merge of two ramps is the normal map of their weighted sum. The maps it reads hold their
// normals in 8 bits, so the merge may lie a step further off.
TEST_F(NormalMapMerge, OneMapAtLevelOneGivesItselfAndTwoAddTheirWeightedSlopes) {
  TItemPtr<TTextureItem> h1, h2;
  auto first = Map([](int x, int y) { return x * 12 + y * 4; }, h1);
  auto second = Map([](int x, int y) { return 120 - x * 6 + y * 10; }, h2);
  auto merge = CreateItem<TNormalMapMergeGenerator>();
  EXPECT_GE(merge->MaxSourceCount(), 2);
  merge->SetSource(0, first.get());
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_EQ(merge->GetFormat(), tfRGB8ub3);
  EXPECT_EQ(merge->GetDescription(), "NormalMerge; RGB8");
  ExpectSamePixels(*ReadBack(*first), *ReadBack(*merge), "one map", {1, 1, 1, 1});

  merge->SetSource(1, second.get());
  // Levels whose sums rise by whole steps per texel, so that their heights are exact in 8 bits.
  const std::pair<float, float> levels[] = {{1, 1}, {0.5f, 2}, {-1, 0.5f}, {0, 0}};
  for (const auto& [l0, l1] : levels) {
    merge->GetMergeItem(0)->SetLevel(l0);
    merge->GetMergeItem(1)->SetLevel(l1);
    ASSERT_TRUE(WaitIdle(*merge));
    TItemPtr<TTextureItem> sumHeights;
    auto sum = Map(
        [l0 = l0, l1 = l1](int x, int y) {  // by copy: clang 14 captures no structured binding
          const double u = x - 3.5, v = y - 3.5;  // about the middle, so that the heights stay within 0 .. 255
          return 128 + l0 * (u * 12 + v * 4) + l1 * (-u * 6 + v * 10);
        },
        sumHeights);
    const TNormal want = NormalAt(*ReadBack(*sum), 3, 3);
    const auto result = ReadBack(*merge);
    for (int32_t y = 1; y < kSize - 1; ++y)
      for (int32_t x = 1; x < kSize - 1; ++x)
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(NormalAt(*result, x, y)[c], want[c], 2.0)
              << "levels " << l0 << ", " << l1 << " at " << x << ", " << y << ", channel " << c;
  }
}

TEST_F(NormalMapMerge, AtTheLimitTheNewSourceSlotRefuses) {
  auto merge = CreateItem<TNormalMapMergeGenerator>();
  merge->SetMaxSourceCount(4);
  EXPECT_EQ(merge->GetSourceCount(), 1);
  EXPECT_EQ(merge->GetSourceName(0), "new Source");
  auto source = Heights([](int, int) { return 128; });
  for (int32_t i = 0; i < 4; ++i) merge->SetSource(i, source.get());
  EXPECT_EQ(merge->GetMergeItemCount(), 4);
  EXPECT_EQ(merge->GetSourceCount(), 4);
  EXPECT_EQ(merge->GetSourceName(3), "Source 4");
  EXPECT_EQ(merge->GetSourceName(4), "new Source");
  EXPECT_THROW(merge->SetSource(4, source.get()), EOutOfRange);
  EXPECT_THROW(merge->GetSourceName(5), EOutOfRange);
  EXPECT_EQ(merge->AddMergeItem(), -1);
  EXPECT_EQ(merge->GetMergeItemCount(), 4);
  ASSERT_TRUE(WaitIdle(*merge));
}

// Deleting an item moves the later items down together with the slots that unlink them.
TEST_F(NormalMapMerge, DeletingAnItemKeepsTheSlotsInStep) {
  TItemPtr<TTextureItem> h1, h2, h3;
  auto a = Map([](int x, int) { return x * 20; }, h1);
  auto b = Map([](int, int y) { return y * 20; }, h2);
  auto c = Map([](int x, int y) { return (x + y) * 10; }, h3);
  auto merge = CreateItem<TNormalMapMergeGenerator>();
  merge->SetSource(0, a.get());
  merge->SetSource(1, b.get());
  merge->SetSource(2, c.get());
  merge->GetMergeItem(2)->SetLevel(0);
  ASSERT_TRUE(WaitIdle(*merge));

  merge->DeleteMergeItem(0);
  ASSERT_EQ(merge->GetMergeItemCount(), 2);
  EXPECT_EQ(merge->GetSourceName(0), "Source 1");
  EXPECT_EQ(merge->GetSource(0), b.get());
  EXPECT_EQ(merge->GetSource(1), c.get());
  EXPECT_FALSE(merge->DependsOn(a.get()));
  ASSERT_TRUE(WaitIdle(*merge));
  ExpectSamePixels(*ReadBack(*b), *ReadBack(*merge), "b alone", {1, 1, 1, 1});

  const TItem2D* bAddress = b.get();
  b.reset();
  EXPECT_EQ(merge->GetMergeItemCount(), 2) << "no item is added";
  EXPECT_EQ(merge->GetSource(0), nullptr);
  EXPECT_EQ(merge->GetSource(1), c.get());
  EXPECT_FALSE(merge->DependsOn(bAddress));
  ASSERT_TRUE(WaitIdle(*merge));
  const TItem2D* cAddress = c.get();
  c.reset();
  EXPECT_EQ(merge->GetMergeItemCount(), 2);
  EXPECT_EQ(merge->GetSource(1), nullptr);
  EXPECT_FALSE(merge->DependsOn(cAddress));
  ASSERT_TRUE(WaitIdle(*merge));

  merge->SetSource(1, a.get());
  merge->GetMergeItem(1)->SetLevel(1);
  ASSERT_TRUE(WaitIdle(*merge));
  ExpectSamePixels(*ReadBack(*a), *ReadBack(*merge), "a again", {1, 1, 1, 1});
}

TEST_F(NormalMapMerge, ItemsAreSavedAsNamedSubSections) {
  auto merge = CreateItem<TNormalMapMergeGenerator>();
  merge->SetMaxSourceCount(2);
  const float levels[] = {0.5f, -1, 3};
  for (float level : levels) merge->CreateMergeItem().SetLevel(level);
  TutlMCFSection section;
  merge->SaveSettings(section);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(section.Section(Format("Items.Item%.4d", i)).GetFloat("Level"), levels[i]) << i;
  // More items than the limit load; no new slot is offered then.
  auto loaded = CreateItem<TNormalMapMergeGenerator>();
  loaded->SetMaxSourceCount(2);
  loaded->LoadSettings(section);
  ASSERT_EQ(loaded->GetMergeItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->GetMergeItem(i)->Level(), levels[i]) << i;
  // Every item keeps its slot, so its source is linked as a project links it; none is offered
  // beyond them.
  EXPECT_EQ(loaded->GetSourceCount(), 3);
  EXPECT_THROW(loaded->SetSource(3, nullptr), EOutOfRange);
  TItemPtr<TTextureItem> heights;
  auto flat = Map([](int, int) { return 128; }, heights);
  TItemPtr<TTextureItem> rampHeights;
  auto ramp = Map([](int x, int) { return x * 20; }, rampHeights);
  loaded->SetSource(0, flat.get());
  loaded->SetSource(1, flat.get());
  loaded->SetSource(2, ramp.get());
  EXPECT_TRUE(loaded->DependsOn(ramp.get()));
  ASSERT_TRUE(WaitIdle(*loaded));
  // The map beyond the limit is not bound and adds nothing.
  ExpectSamePixels(*ReadBack(*flat), *ReadBack(*loaded), "the maps within the limit", {1, 1, 1, 1});
  ramp.reset();
  EXPECT_EQ(loaded->GetSource(2), nullptr);
  ASSERT_TRUE(WaitIdle(*loaded));
}

}  // namespace
}  // namespace tsq
