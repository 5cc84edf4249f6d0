// The blend generator on the real render thread: layer placement and blend factors against the
// CPU, its slots as layers come and go, and its layers in settings and projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/mcf_section.h"
#include "items/blend_generator.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "tests/items/shader_test_support.h"
#include "tests/items/test_item.h"

namespace tsq {
namespace {

using test::TRgba;

// Differs from all four quadrant colours, so a pixel tells whether the layer covers it.
constexpr TRgba kBackground = {10, 20, 30, 255};
// The four quadrants of the 128 x 64 layer: left/right by x, lower/upper by y.
constexpr TRgba kQuadrants[2][2] = {{{200, 0, 0, 255}, {0, 200, 0, 255}}, {{0, 0, 200, 255}, {200, 200, 0, 255}}};

// Reads pixel (x, y) with rows counted as they lie in memory, the same way the pictures of these
// tests are filled, so expected and actual positions need no flip. The casts fit results with 8
// bits per channel.
TRgba ResultAt(const TglBitmapData& data, int32_t x, int32_t y) {
  const auto pixel = testing_bitmap::PixelAt(data, int64_t{y} * data.GetWidth() + x);
  return {uint8_t(pixel.data[0]), uint8_t(pixel.data[1]), uint8_t(pixel.data[2]), uint8_t(pixel.data[3])};
}

// Adds source pictures to the shader fixture. The blend is computed on the render thread, so the
// tests call WaitIdle after a change and before they read pixels back.
class BlendGenerator : public ShaderItemTest {
protected:
  TItemPtr<TTextureItem> Solid(int32_t w, int32_t h, TRgba color) {
    return Source(*test::PictureOf(w, h, [&](int32_t, int32_t) { return color; }), tfRGBA8ub4);
  }
  // 128 x 64 in four quadrants of one colour each.
  TItemPtr<TTextureItem> Quadrants() {
    // The comparisons serve as indices, row first: pixel (100, 10) takes kQuadrants[0][1], the
    // green one.
    return Source(*test::PictureOf(128, 64, [](int32_t x, int32_t y) { return kQuadrants[y >= 32][x >= 64]; }),
                  tfRGBA8ub4);
  }
};

// There is one slot more than there are layers. The last slot, "new Source", has no layer behind
// it; setting a source there appends one with the factors GL_ONE and GL_ZERO, which copy the
// source over what lies below.
TEST_F(BlendGenerator, TheNewSourceSlotMakesLayers) {
  auto blend = CreateItem<TBlendGenerator>();
  EXPECT_EQ(blend->GetSourceCount(), 1);
  EXPECT_EQ(blend->GetSourceName(0), "new Source");
  EXPECT_EQ(blend->GetSource(0), nullptr);
  EXPECT_THROW(blend->GetSourceName(-1), EOutOfRange);
  EXPECT_THROW(blend->GetSourceName(1), EOutOfRange);
  EXPECT_THROW(blend->SetSource(2, nullptr), EOutOfRange);

  auto source = Solid(4, 2, kBackground);
  blend->SetSource(0, source.get());
  ASSERT_EQ(blend->GetBlendItemCount(), 1);
  const TBlendItem& layer = *blend->GetBlendItem(0);
  EXPECT_EQ(layer.Source(), source.get());
  EXPECT_EQ(layer.SrcFactor(), GLenum(GL_ONE));
  EXPECT_EQ(layer.DstFactor(), GLenum(GL_ZERO));
  EXPECT_EQ(layer.Scale(), bisNone);
  EXPECT_EQ(blend->GetSourceCount(), 2);
  EXPECT_EQ(blend->GetSourceName(0), "Source 1");
  EXPECT_EQ(blend->GetSourceName(1), "new Source");
  // Slot 1 exists and has a name, but as the "new Source" slot it has no layer.
  EXPECT_THROW(blend->GetBlendItem(1), EOutOfRange);
  ASSERT_TRUE(WaitIdle(*blend));
  EXPECT_EQ(blend->GetWidth(), 4);
  EXPECT_EQ(blend->GetHeight(), 2);
  EXPECT_EQ(blend->GetDescription(), "Blend; RGBA8");
  ExpectSamePixels(*ReadBack(*source), *ReadBack(*blend), "one layer copies its source");

  // Without any layer source the last result stays.
  blend->SetSource(0, nullptr);
  ASSERT_TRUE(WaitIdle(*blend));
  ExpectSamePixels(*ReadBack(*source), *ReadBack(*blend), "the last result stays");
}

// A 256 x 256 first layer and a 128 x 64 second one, replacing it wherever it is drawn.
TEST_F(BlendGenerator, EachScalePlacesTheLayerAsItsRuleSays) {
  auto background = Solid(256, 256, kBackground);
  auto layer = Quadrants();
  // Where result pixel (x, y) finds the layer: its quadrant, or none (the background shows).
  using TWhere = std::function<std::optional<std::pair<int, int>>(int32_t, int32_t)>;
  // Takes the position inside the layer from 0 to 1 and gives the row first, in the index order of
  // kQuadrants.
  auto quadrantOf = [](double u, double v) { return std::optional<std::pair<int, int>>({v >= 0.5, u >= 0.5}); };
  const std::pair<TBlendItemScale, TWhere> cases[] = {
      {bisNone, [&](int32_t x, int32_t y) -> std::optional<std::pair<int, int>> {
         // At its own size and centred: (256 - 128) / 2 = 64 columns and (256 - 64) / 2 = 96 rows
         // stay free on either side. The repeating case below starts its tiles at the origin
         // instead, two across and four down.
         if (x < 64 || x >= 192 || y < 96 || y >= 160) return std::nullopt;
         return quadrantOf((x - 64) / 128.0, (y - 96) / 64.0);
       }},
      {bisRepeat, [&](int32_t x, int32_t y) { return quadrantOf((x % 128) / 128.0, (y % 64) / 64.0); }},
      {bisProportional, [&](int32_t x, int32_t y) -> std::optional<std::pair<int, int>> {
         // Enlarged by 2, the largest factor at which 128 x 64 still fits into 256 x 256. That
         // gives 256 x 128, with (256 - 128) / 2 = 64 free rows before and after it.
         if (y < 64 || y >= 192) return std::nullopt;
         return quadrantOf(x / 256.0, (y - 64) / 128.0);
       }},
      {bisStrech, [&](int32_t x, int32_t y) { return quadrantOf(x / 256.0, y / 256.0); }},
  };
  // The first layer sets the result size of 256 x 256, and the second is only placed inside it.
  auto blend = CreateItem<TBlendGenerator>();
  blend->SetSource(0, background.get());
  blend->SetSource(1, layer.get());
  for (const auto& [scale, where] : cases) {
    // Only the scale changes between the rounds, so this also checks that SetScale makes the blend
    // compute again.
    blend->GetBlendItem(1)->SetScale(scale);
    ASSERT_TRUE(WaitIdle(*blend));
    const auto result = ReadBack(*blend);
    ASSERT_EQ(result->GetWidth(), 256);
    ASSERT_EQ(result->GetHeight(), 256);
    // Pixel centres away from every edge of the placement: each tile's quadrant centres and the
    // background around the placed layer.
    for (int32_t y = 8; y < 256; y += 16)
      for (int32_t x = 16; x < 256; x += 32) {
        // The edges of all four placements lie on multiples of 64 in x and of 32 in y. The samples
        // keep at least 16 columns and 8 rows away from them, so filtering at an edge cannot
        // change the outcome.
        const auto q = where(x, y);
        const TRgba want = q ? kQuadrants[q->first][q->second] : kBackground;
        EXPECT_EQ(ResultAt(*result, x, y), want)
            << TutlEnumHelper<TBlendItemScale>::ToString(scale) << " at " << x << ", " << y;
      }
  }
}

// The second layer blended over the first with each factor pair, against GL's blend equation
// on the CPU; a layer without source in between is skipped.
TEST_F(BlendGenerator, FactorPairsFollowTheBlendEquation) {
  // The alphas of the two lists differ from pixel to pixel and include 0, so that factors built on
  // source alpha and on destination alpha give different results.
  const std::vector<TRgba> below = {{200, 100, 50, 255}, {30, 180, 90, 64}, {0, 0, 0, 0}, {255, 255, 255, 128}};
  const std::vector<TRgba> above = {{100, 200, 20, 128}, {250, 10, 90, 200}, {60, 120, 240, 32}, {0, 0, 0, 0}};
  auto first = Source(below, tfRGBA8ub4);
  auto second = Source(above, tfRGBA8ub4);
  // factor value of one channel c: s the source (above), d the destination (below).
  auto factor = [](GLenum f, const test::TColorF& s, const test::TColorF& d, int c) -> double {
    switch (f) {
      case GL_ZERO: return 0;
      case GL_ONE: return 1;
      case GL_SRC_COLOR: return s[c];
      case GL_ONE_MINUS_SRC_COLOR: return 1 - s[c];
      case GL_DST_COLOR: return d[c];
      case GL_SRC_ALPHA: return s[3];
      case GL_ONE_MINUS_SRC_ALPHA: return 1 - s[3];
      case GL_DST_ALPHA: return d[3];
      case GL_ONE_MINUS_DST_ALPHA: return 1 - d[3];
      case GL_CONSTANT_COLOR: return 0;  // the constant colour stays (0, 0, 0, 0)
      // For colour the smaller of source alpha and what the destination alpha leaves free, for
      // alpha itself 1. In pixel 1 that is min(200, 255 - 64) = 191, in 1/255.
      case GL_SRC_ALPHA_SATURATE: return c == 3 ? 1 : std::min(s[3], 1 - d[3]);
    }
    // A pair added to the list without a case above fails here, rather than being compared with a
    // made-up 0.
    ADD_FAILURE() << "no reference for factor " << f;
    return 0;
  };
  const std::pair<GLenum, GLenum> pairs[] = {
      {GL_ONE, GL_ZERO}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE}, {GL_DST_COLOR, GL_ZERO},
      {GL_ZERO, GL_SRC_COLOR}, {GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA}, {GL_SRC_ALPHA_SATURATE, GL_ONE},
      {GL_ONE_MINUS_SRC_COLOR, GL_CONSTANT_COLOR}, {GL_ZERO, GL_ONE},
  };
  auto blend = CreateItem<TBlendGenerator>();
  // It takes index 0, so the two real layers get the slots 1 and 2. The lower one keeps the
  // default factors and arrives unchanged as the destination of the upper one.
  blend->AddBlendItem();  // no source: skipped
  blend->SetSource(1, first.get());
  blend->SetSource(2, second.get());
  const auto belowPixels = ReadBack(*first), abovePixels = ReadBack(*second);
  for (const auto& [src, dst] : pairs) {
    blend->GetBlendItem(2)->SetSrcFactor(src);
    blend->GetBlendItem(2)->SetDstFactor(dst);
    ASSERT_TRUE(WaitIdle(*blend));
    const auto result = ReadBack(*blend);
    const std::string what = TglcBlendFactorH::ToString(src) + "/" + TglcBlendFactorH::ToString(dst);
    for (int32_t i = 0; i < 4; ++i) {
      const test::TColorF s = test::ColorAt(*abovePixels, i), d = test::ColorAt(*belowPixels, i);
      const test::TColorF got = test::ColorAt(*result, i);
      for (int c = 0; c < 4; ++c) {
        // With GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA the red of pixel 0 becomes 100 x 128/255 +
        // 200 x 127/255, about 150. With GL_ONE twice the red of pixel 1 would be 250 + 30 = 280,
        // which the clamp holds at 255.
        const double want = std::clamp(s[c] * factor(src, s, d, c) + d[c] * factor(dst, s, d, c), 0.0, 1.0);
        // One step of 1/255 is allowed for rounding to 8 bits.
        EXPECT_NEAR(got[c] * 255, want * 255, 1.0) << what << ", pixel " << i << ", channel " << c;
      }
    }
  }
}

// Deleting a layer moves the later layers down together with the slots that unlink them.
TEST_F(BlendGenerator, DeletingALayerKeepsTheSlotsInStep) {
  auto a = Solid(2, 2, {255, 0, 0, 255});
  auto b = Solid(2, 2, {0, 255, 0, 255});
  auto c = Solid(2, 2, {0, 0, 255, 255});
  auto blend = CreateItem<TBlendGenerator>();
  blend->SetSource(0, a.get());
  blend->SetSource(1, b.get());
  blend->SetSource(2, c.get());
  blend->GetBlendItem(2)->SetSrcFactor(GL_ZERO);
  blend->GetBlendItem(2)->SetDstFactor(GL_ONE);  // c draws nothing: b shows
  ASSERT_TRUE(WaitIdle(*blend));
  const auto bPixels = ReadBack(*b);
  ExpectSamePixels(*bPixels, *ReadBack(*blend), "b over a");

  // b moves to index 0 and c to index 1. The factors have to move along: with the default ones c
  // would cover b, and the comparison below would find blue.
  blend->DeleteBlendItem(0);
  ASSERT_EQ(blend->GetBlendItemCount(), 2);
  EXPECT_EQ(blend->GetSource(0), b.get());
  EXPECT_EQ(blend->GetSource(1), c.get());
  EXPECT_FALSE(blend->DependsOn(a.get()));
  ASSERT_TRUE(WaitIdle(*blend));
  ExpectSamePixels(*bPixels, *ReadBack(*blend), "b alone");

  // Kept in advance, because b.get() is null after the reset.
  const TItem2D* bAddress = b.get();
  // Destroying a source unlinks it from its slot but leaves the layer. The slot has to be the one
  // b moved to; unlinking at its former index 1 would clear c instead.
  b.reset();
  EXPECT_EQ(blend->GetBlendItemCount(), 2) << "no layer is added";
  EXPECT_EQ(blend->GetSource(0), nullptr);
  EXPECT_EQ(blend->GetSource(1), c.get());
  EXPECT_FALSE(blend->DependsOn(bAddress));
  EXPECT_TRUE(blend->DependsOn(c.get()));
  ASSERT_TRUE(WaitIdle(*blend));

  const TItem2D* cAddress = c.get();
  c.reset();
  EXPECT_EQ(blend->GetBlendItemCount(), 2);
  EXPECT_EQ(blend->GetSource(1), nullptr);
  EXPECT_FALSE(blend->DependsOn(cAddress));
  // The two layers without source and the "new Source" slot.
  EXPECT_EQ(blend->GetSourceCount(), 3);
  ASSERT_TRUE(WaitIdle(*blend));

  // Rendering goes on with the layers that are left.
  blend->SetSource(1, a.get());
  // Layer 1 still has the factors GL_ZERO and GL_ONE set for c, under which a would draw nothing.
  blend->GetBlendItem(1)->SetDstFactor(GL_ZERO);
  blend->GetBlendItem(1)->SetSrcFactor(GL_ONE);
  ASSERT_TRUE(WaitIdle(*blend));
  ExpectSamePixels(*ReadBack(*a), *ReadBack(*blend), "a again");
}

// Each layer is saved in its own section under Items, named by its index in four digits. The three
// layers differ in factors and scale, so a wrong order on loading would show.
TEST_F(BlendGenerator, LayersAreSavedAsNamedSubSectionsAndLoadInOrder) {
  auto blend = CreateItem<TBlendGenerator>();
  const std::tuple<GLenum, GLenum, TBlendItemScale> layers[] = {
      {GL_ONE, GL_ZERO, bisRepeat}, {GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_ALPHA, bisStrech}, {GL_SRC_ALPHA_SATURATE, GL_DST_COLOR, bisProportional}};
  for (const auto& [src, dst, scale] : layers) {
    TBlendItem& item = *blend->GetBlendItem(blend->AddBlendItem());
    item.SetSrcFactor(src);
    item.SetDstFactor(dst);
    item.SetScale(scale);
  }
  // A factor without a name is saved as an empty text.
  blend->GetBlendItem(0)->SetSrcFactor(0x1234);  // no named factor
  TutlMCFSection section;
  blend->SaveSettings(section);
  // The names are matched by their exact spelling. bisStrech is what a layer saves and loads,
  // while bisStretch is refused further down, so changing a name would make settings saved with it
  // unreadable.
  EXPECT_EQ(section.Section("Items.Item0001").GetString("SrcFactor"), "bgConstColor");
  EXPECT_EQ(section.Section("Items.Item0001").GetString("DstFactor"), "bfOneMinusSrcAlpha");
  EXPECT_EQ(section.Section("Items.Item0001").GetString("Scale"), "bisStrech");
  EXPECT_EQ(section.Section("Items.Item0002").GetString("SrcFactor"), "bfSrcAlphaSaturate");
  // The default "unset" tells an empty value from a missing key: the key is written, with nothing
  // in it.
  EXPECT_EQ(section.Section("Items.Item0000").GetString("SrcFactor", "unset"), "");

  // Puts back the factor the first layer had in the list above, because an empty factor name would
  // not load.
  section.Section("Items.Item0000").SetString("SrcFactor", "bfOne");
  auto loaded = CreateItem<TBlendGenerator>();
  loaded->LoadSettings(section);
  ASSERT_EQ(loaded->GetBlendItemCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded->GetBlendItem(i)->SrcFactor(), std::get<0>(layers[i])) << i;
    EXPECT_EQ(loaded->GetBlendItem(i)->DstFactor(), std::get<1>(layers[i])) << i;
    EXPECT_EQ(loaded->GetBlendItem(i)->Scale(), std::get<2>(layers[i])) << i;
  }

  // Unknown names fail the load with their conversion errors.
  for (const auto& [key, value] : {std::pair{"Scale", "bisStretch"}, std::pair{"SrcFactor", "bfTwo"}, std::pair{"DstFactor", ""}}) {
    TutlMCFSection bad;
    bad.Section("Items.Item0000").SetString(key, value);
    auto generator = CreateItem<TBlendGenerator>();
    EXPECT_ANY_THROW(generator->LoadSettings(bad)) << key << " " << value;
  }
  TutlMCFSection badScale;
  badScale.Section("Items.Item0000").SetString("Scale", "bisStretch");
  auto generator = CreateItem<TBlendGenerator>();
  // The loop above accepts any exception; for the scale the type is fixed as well.
  EXPECT_THROW(generator->LoadSettings(badScale), EutlEnumConvert);
}

TEST_F(BlendGenerator, AProjectReopensWithItsLayersAndTheirSources) {
  // Registered before the list creates its items and kept until the list is gone, as the project
  // is reopened in between.
  RegisterItemClasses();
  auto list = std::make_unique<TItemList>();
  const std::string picture = dir_.File("quadrants.png");
  {
    // The inner block closes the file before the texture loads it.
    TFileStream stream(picture, fmCreate);
    test::PictureOf(128, 64, [](int32_t x, int32_t y) { return kQuadrants[y >= 32][x >= 64]; })->SaveToStream(stream, ftPNG);
  }
  auto* texture = static_cast<TTextureItem*>(list->AddItem(ItemClassOf<TTextureItem>()));
  texture->LoadFromFile(picture, tfRGBA8ub4);
  auto* blend = static_cast<TBlendGenerator*>(list->AddItem(ItemClassOf<TBlendGenerator>()));
  ASSERT_TRUE(WaitIdle(*texture));
  blend->SetSource(0, texture);
  // The same item in two slots: after reopening, both must point to one texture again and not to
  // two copies.
  blend->SetSource(1, texture);
  blend->GetBlendItem(1)->SetScale(bisRepeat);
  // With both factors GL_ONE the picture is added to itself, so a channel of 200 becomes 400 and
  // is held at 255. Had the project lost these factors, the pixels read back at the end would be
  // different.
  blend->GetBlendItem(1)->SetSrcFactor(GL_ONE);
  blend->GetBlendItem(1)->SetDstFactor(GL_ONE);
  // A layer without source must survive the round trip too, which the count of 3 checks.
  blend->AddBlendItem();
  ASSERT_TRUE(WaitIdle(*blend));
  const auto pixels = ReadBack(*blend);
  const std::string project = dir_.File("blend.tsqp");
  list->SaveToFile(project);

  // The earlier texture and blend pointers are not used from here on. The reopened generator is
  // looked up by its type and compared with the pixels read before saving.
  list->LoadFromFile(project);
  TBlendGenerator* reopened = nullptr;
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (auto* item = dynamic_cast<TBlendGenerator*>(list->GetItem(i))) reopened = item;
  ASSERT_NE(reopened, nullptr);
  ASSERT_TRUE(WaitIdle(*reopened));
  ASSERT_EQ(reopened->GetBlendItemCount(), 3);
  EXPECT_NE(reopened->GetSource(0), nullptr);
  EXPECT_EQ(reopened->GetSource(1), reopened->GetSource(0));
  EXPECT_EQ(reopened->GetSource(2), nullptr);
  EXPECT_EQ(reopened->GetBlendItem(1)->Scale(), bisRepeat);
  EXPECT_EQ(reopened->GetBlendItem(1)->DstFactor(), GLenum(GL_ONE));
  ExpectSamePixels(*pixels, *ReadBack(*reopened), "the layers compute as before");
  list.reset();
  UnregisterItemClasses();
}

// A 0 x 0 source has no placement: the layer is skipped.
TEST_F(BlendGenerator, AnEmptySourceIsSkipped) {
  auto empty = CreateItem<TBlendGenerator>();  // 0 x 0 and without pixels
  auto source = Solid(4, 4, kBackground);
  auto blend = CreateItem<TBlendGenerator>();
  blend->SetSource(0, source.get());
  // This layer has the default factors and would replace whatever it covered, so an unchanged
  // result shows that it drew nothing.
  blend->SetSource(1, empty.get());
  ASSERT_TRUE(WaitIdle(*blend));
  ExpectSamePixels(*ReadBack(*source), *ReadBack(*blend), "the empty layer draws nothing");
}

// A 1024 x 1024 checker of single black and white texels drawn over a 256 x 256 blend: through a
// mipmap filter it reads as the flat grey its mipmaps hold, whether the source is a picture or a
// computed result, and whether or not anything else made it keep mipmaps.
TEST_F(BlendGenerator, ALargerSourceWithAMipmapFilterIsReadThroughItsMipmaps) {
  auto checker = Source(*test::PictureOf(1024, 1024,
                                         [](int32_t x, int32_t y) -> TRgba {
                                           const uint8_t v = (x + y) % 2 ? 255 : 0;
                                           return {v, v, v, 255};
                                         }),
                        tfRGBA8ub4);
  // Takes the checker as its source, to provide a computed result next to the loaded picture.
  auto computed = CreateItem<TTestItem>(1);
  computed->SetSource(0, checker.get());
  ASSERT_TRUE(WaitIdle(*computed));
  auto background = Solid(256, 256, kBackground);
  const std::pair<TItem2D*, GLenum> cases[] = {{checker.get(), GL_NEAREST_MIPMAP_NEAREST},
                                               {computed.get(), GL_NEAREST_MIPMAP_LINEAR}};
  for (const auto& [source, minFilter] : cases) {
    SCOPED_TRACE(source->ClassName());
    // Stretching 1024 texels over 256 pixels skips 4 texels per pixel. Without mipmaps, samples 4
    // apart would all hit the same colour of the checker and be 0 or 255, far from grey.
    source->SetTextureMinFilter(minFilter);
    // A new blend for each source, so that nothing from the first case carries over.
    auto blend = CreateItem<TBlendGenerator>();
    blend->SetSource(0, background.get());
    blend->SetSource(1, source);
    blend->GetBlendItem(1)->SetScale(bisStrech);
    ASSERT_TRUE(WaitIdle(*blend));
    const auto result = ReadBack(*blend);
    ASSERT_EQ(result->GetWidth(), 256);
    int worst = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        const TRgba pixel = ResultAt(*result, x, y);
        // The distance from 127.5, rounded to a whole number: 127 and 128 both count as 1, and
        // pure black or white as 128. The limit of 3 below therefore accepts values from 125 to
        // 130.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, static_cast<int>(std::abs(pixel[c] - 127.5) + 0.5));
      }
    EXPECT_LE(worst, 3);
  }
}

}  // namespace
}  // namespace tsq
