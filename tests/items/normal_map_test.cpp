// The normal map generators on the real render thread: heights, masks and merges against the
// formulas of their shader files, the merge generator's slots, and their settings.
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
  // The inner pixels (the outer ones see the wrapped neighbours) against the reference.
  void ExpectReference(TItem2D& result, const THeight& height, const std::optional<THeight>& mask, float level,
                       bool exponential, const std::string& what) {
    const auto pixels = ReadBack(result);
    auto unit = [](const THeight& f) { return [f](int x, int y) { return std::floor(f(x, y)) / 255; }; };
    std::optional<std::function<double(int, int)>> unitMask;
    if (mask) unitMask = unit(*mask);
    for (int32_t y = 1; y < pixels->GetHeight() - 1; ++y)
      for (int32_t x = 1; x < pixels->GetWidth() - 1; ++x)
        ExpectNormal(NormalAt(*pixels, x, y), test::NormalMapReference(unit(height), unitMask, x, y, level, exponential),
                     what + " at " + std::to_string(x) + ", " + std::to_string(y));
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
  // uShift is one texel of the 16 x 8 result: the slopes only come out right with it.
  ExpectReference(*normal, [](int x, int) { return x * 16; }, std::nullopt, 1, false, "16 x 8");
  ForgetJobs();
  normal->SetLevel(1.0f);
  EXPECT_EQ(ChainOf(normal.get()), std::vector<std::string>{});
}

TEST_F(NormalMap, HeightsAndMasksFollowTheFormula) {
  const THeight flat = [](int, int) { return 128; };
  const THeight xRamp = [](int x, int) { return x * 16; };
  const THeight yRamp = [](int, int y) { return 200 - y * 24; };
  const THeight bumps = [](int x, int y) { return 128 + 100 * std::sin(x * 0.9) * std::cos(y * 0.7); };
  const THeight zero = [](int, int) { return 0; };
  const THeight half = [](int x, int) { return x < 4 ? 255 : 128; };
  struct TCase {
    const char* name;
    THeight height;
    std::optional<THeight> mask;
    float level;
    bool exponential;
    bool flat = false;  // every pixel (128, 128, 255)
  };
  const TCase cases[] = {
      {"flat", flat, std::nullopt, 1, false, true},
      {"flat, strong and exponential", flat, std::nullopt, 5, true, true},
      {"x-ramp", xRamp, std::nullopt, 1, false},
      {"y-ramp", yRamp, std::nullopt, 1, false},
      {"x-ramp, negative level", xRamp, std::nullopt, -1, false},
      {"y-ramp, negative level", yRamp, std::nullopt, -1.5f, false},
      {"bumps", bumps, std::nullopt, 0.7f, false},
      {"bumps, exponential", bumps, std::nullopt, 0.7f, true},
      {"x-ramp, exponential, negative", xRamp, std::nullopt, -2, true},
      {"x-ramp, zero mask", xRamp, zero, 3, false, true},
      {"bumps, mask", bumps, half, 2, true},
  };
  auto normal = CreateItem<TNormalMapGenerator>();
  for (const TCase& c : cases) {
    auto heights = Heights(c.height);
    auto mask = c.mask ? Heights(*c.mask) : TItemPtr<TTextureItem>();
    normal->SetSource(0, heights.get());
    normal->SetSource(1, mask.get());
    normal->SetLevel(c.level);
    normal->SetExponential(c.exponential);
    ASSERT_TRUE(WaitIdle(*normal)) << c.name;
    ExpectReference(*normal, c.height, c.mask, c.level, c.exponential, c.name);
    if (c.flat) {
      const auto pixels = ReadBack(*normal);
      EXPECT_EQ(NormalAt(*pixels, 3, 3), (TNormal{128, 128, 255})) << c.name;
    }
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
  ExpectReference(*normal, ramp, std::nullopt, 1, false, "16 x 12");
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

TEST_F(NormalMapMerge, OneMapAtLevelOneGivesItselfAndTwoAddTheirWeightedSlopes) {
  TItemPtr<TTextureItem> h1, h2;
  auto first = Map([](int x, int y) { return x * 20 + y * 5; }, h1);
  auto second = Map([](int x, int y) { return 128 + 90 * std::sin(x + y * 0.5); }, h2);
  auto merge = CreateItem<TNormalMapMergeGenerator>();
  EXPECT_GE(merge->MaxSourceCount(), 2);
  merge->SetSource(0, first.get());
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_EQ(merge->GetFormat(), tfRGB8ub3);
  EXPECT_EQ(merge->GetDescription(), "NormalMerge; RGB8");
  ExpectSamePixels(*ReadBack(*first), *ReadBack(*merge), "one map", {1, 1, 1, 1});

  merge->SetSource(1, second.get());
  const std::pair<float, float> levels[] = {{1, 1}, {0.5f, 2}, {-1, 0.25f}, {0, 0}};
  const auto a = ReadBack(*first), b = ReadBack(*second);
  for (const auto& [l0, l1] : levels) {
    merge->GetMergeItem(0)->SetLevel(l0);
    merge->GetMergeItem(1)->SetLevel(l1);
    ASSERT_TRUE(WaitIdle(*merge));
    const auto result = ReadBack(*merge);
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x)
        ExpectNormal(NormalAt(*result, x, y),
                     test::NormalMergeReference({{NormalAt(*a, x, y), l0}, {NormalAt(*b, x, y), l1}}),
                     "levels " + std::to_string(l0) + ", " + std::to_string(l1) + " at " + std::to_string(x) + ", " +
                         std::to_string(y));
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
