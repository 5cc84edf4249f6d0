// The update protocol of 2D items on the real render thread: which jobs a change posts, in what
// order, and how the item ends.
#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "gl/bitmap_data.h"
#include "items/preview_layout.h"
#include "kit/bitmap.h"
#include "kit/canvas.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"

namespace tsq {
namespace {

using TJobs = std::vector<std::string>;

using UpdateChain = ItemTest;

// Each row gives a change and the exact list of jobs it must post. The row "same size" relies on
// ReadyItem handing out an item of 8 by 6, and "same wrap" on GL_REPEAT being its initial wrap
// mode.
TEST_F(UpdateChain, EachChangePostsItsJobsInOrderAndEndsNormal) {
  const struct {
    const char* change;
    std::function<void(TTestItem&)> apply;
    TJobs jobs;
  } cases[] = {
      {"value", [](TTestItem& i) { i.SetValue(0.5f); }, {"UpdateUniforms", "Render", "RenderPreview"}},
      {"size", [](TTestItem& i) { i.SetSize(16, 4); }, {"UpdateBufferSize", "Render", "RenderPreview"}},
      {"same size", [](TTestItem& i) { i.SetSize(8, 6); }, {}},
      {"format", [](TTestItem& i) { i.SetFormat(tfLuminance8ub1); }, {"UpdateBufferFormat", "Render", "RenderPreview"}},
      {"format and size",
       [](TTestItem& i) {
         // The size is set before the format, yet the format job is expected first: the order of
         // jobs is fixed and does not follow the order of the setters.
         i.WithUpdate(TItemProperties(), [&] {
           i.SetSize(3, 3);
           i.SetFormat(tfRGB8ub3);
         });
       },
       {"UpdateBufferFormat", "UpdateBufferSize", "Render", "RenderPreview"}},
      {"value and size",
       [](TTestItem& i) {
         // Here too the setters run the other way round: the value comes first, but its uniforms
         // are updated after the buffer has its new size.
         i.WithUpdate(TItemProperties(), [&] {
           i.SetValue(0.25f);
           i.SetSize(5, 5);
         });
       },
       {"UpdateBufferSize", "UpdateUniforms", "Render", "RenderPreview"}},
      {"invalidate", [](TTestItem& i) { i.Invalidate(); }, {"Render", "RenderPreview"}},
      {"wrap", [](TTestItem& i) { i.SetTextureWrapS(GL_CLAMP_TO_EDGE); }, {"RenderPreview"}},
      {"same wrap", [](TTestItem& i) { i.SetTextureWrapS(GL_REPEAT); }, {}},
      {"empty bracket", [](TTestItem& i) { i.WithUpdate(TItemProperties(), [] {}); }, {}},
  };
  for (const auto& c : cases) {
    std::vector<TItemStatus> statuses;  // outlives the item, which reports its end
    auto item = ReadyItem<TTestItem>();
    item->AddStatusChangedHandler(TStatusChangedEvent(
        &statuses, 0, [&](TItem*, TItemStatus status, TItemStatus) { statuses.push_back(status); }));
    c.apply(*item);
    ASSERT_TRUE(WaitIdle(*item)) << c.change;
    EXPECT_EQ(ChainOf(item.get()), c.jobs) << c.change;
    EXPECT_TRUE(item->ChangedProperties().Empty()) << c.change;
    // An empty bracket posts no job but still goes through isUpdating and back to isNormal, so it
    // belongs to the other branch. The name is wrapped in a std::string to compare text, not
    // pointers.
    if (c.jobs.empty() && std::string(c.change) != "empty bracket")
      EXPECT_TRUE(statuses.empty()) << c.change << ": an unchanged value changes no status";
    else
      EXPECT_EQ(statuses, (std::vector<TItemStatus>{isUpdating, isNormal})) << c.change << ": busy throughout";
  }
}

// One job at a time: the next is posted only after the previous one's continuation ran.
TEST_F(UpdateChain, NestedBracketsPostNothingUntilTheLastCloses) {
  auto item = ReadyItem<TTestItem>();
  item->BeginUpdate(TItemProperties());
  item->SetValue(0.5f);
  item->SetSize(4, 4);
  // Pumped while the bracket is open: had a setter posted something already, this would give it
  // the chance to move on and show in the chain.
  dispatcher_.Pump();
  EXPECT_TRUE(ChainOf(item.get()).empty());
  EXPECT_EQ(item->Status(), isUpdating);
  // The bracket gathers what changed; both setters have left their mark, though no job has run for
  // either.
  EXPECT_EQ(item->ChangedProperties(), (TItemProperties{ipSettings, ipSize}));
  item->EndUpdate();
  // Looked at before anything is pumped. The first job's continuation has not run, so the three
  // others are not posted yet.
  EXPECT_EQ(ChainOf(item.get()), (TJobs{"UpdateBufferSize"})) << "the first job only";
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(ChainOf(item.get()), (TJobs{"UpdateBufferSize", "UpdateUniforms", "Render", "RenderPreview"}));
}

TEST_F(UpdateChain, PropertyHandlersSeeEachBracketLastAddedFirst) {
  auto item = ReadyItem<TTestItem>();
  // The defaulted comparison lets the whole record be checked as one vector, order included.
  struct TSeen {
    char handler;
    TItemProperties old, now, added;
    bool operator==(const TSeen&) const = default;
  };
  std::vector<TSeen> seen;
  auto handler = [&](char name) {
    // The address of seen and the letter identify a handler. The letter is captured by copy
    // because the parameter is gone when the handler runs; item is captured by reference and
    // outlives the calls.
    return TItemPropertiesChangedEvent(&seen, name, [&seen, name, &item](TItem2D*, TItemProperties o,
                                                                         TItemProperties n, TItemProperties a) {
      seen.push_back({name, o, n, a});
      // B takes itself off the list while the handlers are being called. Removal goes by the
      // address and the letter, so an event without a function is enough. A must still get its
      // turn in the same round.
      if (name == 'B')
        item->RemovePropertiesChangedHandler(TItemPropertiesChangedEvent(&seen, 'B', nullptr));
    });
  };
  item->AddPropertiesChangedHandler(handler('A'));
  item->AddPropertiesChangedHandler(handler('B'));
  item->SetSize(2, 2);
  ASSERT_TRUE(WaitIdle(*item));
  const TItemProperties none;
  // In each row the new set is the old one joined with the added one. Added may name what is
  // already there: in the third row ipSize is added to a set that holds it. B appears once, before
  // A, and never again.
  EXPECT_EQ(seen, (std::vector<TSeen>{{'B', none, ipSize, ipSize},
                                      {'A', none, ipSize, ipSize},
                                      {'A', ipSize, ipSize, ipSize},  // the size job's bracket
                                      {'A', ipSize, {ipSize, ipContent}, ipContent},
                                      {'A', {ipSize, ipContent}, {ipSize, ipContent, ipPreview}, ipPreview}}));
}

TEST_F(UpdateChain, ItemWithoutResultFinishesWithoutPreview) {
  auto empty = CreateItem<TTestItem>();
  empty->Invalidate();
  ASSERT_TRUE(WaitIdle(*empty));
  EXPECT_EQ(ChainOf(empty.get()), (TJobs{"Render"}));
  EXPECT_EQ(empty->GetTextureID(), 0u);
  EXPECT_EQ(empty->Preview(), nullptr);
  TMemoryStream stream;
  // Besides throwing, the call must leave the stream as it was, which the size check after it
  // shows.
  EXPECT_THROW(empty->SaveToStream(stream, ftPNG), Exception) << "nothing to read back";
  EXPECT_EQ(stream.Size(), 0);

  // A format alone is no result either: with 0 by 0 pixels the item gets its buffer format and
  // renders, but there is nothing to preview.
  auto flat = CreateItem<TTestItem>();
  flat->SetFormat(tfRGBA8ub4);  // 0 by 0
  ASSERT_TRUE(WaitIdle(*flat));
  EXPECT_EQ(ChainOf(flat.get()), (TJobs{"UpdateBufferFormat", "Render"}));
  EXPECT_EQ(flat->Preview(), nullptr);
}

// Expects four bytes per pixel, red first, and packs them as a bitmap pixel with red in the high
// colour byte: 10, 20, 30 becomes 0xFF0A141E. The alpha of the data is ignored and taken as
// opaque.
uint32_t Rgba(const TglBitmapData& data, int x, int y) {
  const uint8_t* p = data.Data() + (int64_t{y} * data.GetWidth() + x) * 4;
  return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// The preview shows the texture as its rows lie in memory, top row first, scaled into its place.
TEST_F(UpdateChain, PreviewShowsTheTextureScaledDown) {
  // One size of exactly 4 to 3, one wider and one taller, so the preview fills the window, its
  // width and its height in turn.
  for (auto [w, h] : {std::pair{400, 300}, std::pair{400, 100}, std::pair{60, 120}}) {
    auto item = CreateItem<TTestItem>();
    item->SetValue(0.5f);
    // The bindings are captured by copy: clang 14 (the sanitizer build) captures no structured binding.
    item->WithUpdate(TItemProperties(), [&, w = w, h = h] {
      item->SetFormat(tfRGBA8ub4);
      item->SetSize(w, h);
    });
    ASSERT_TRUE(WaitIdle(*item));
    const TBitmap* preview = item->Preview();
    ASSERT_NE(preview, nullptr);
    const TPreviewLayout layout = ComputePreviewLayout(w, h);
    EXPECT_EQ(item->PreviewRect(), layout.Rect);
    ASSERT_EQ(preview->Width(), layout.Width);
    ASSERT_EQ(preview->Height(), layout.Height);

    TMemoryStream stream;
    item->SaveToStream(stream, ftRAW);
    stream.SetPosition(0);
    TglBitmapData texture;
    texture.LoadFromStream(stream);
    int compared = 0;
    for (int y = 0; y < preview->Height(); ++y) {
      for (int x = 0; x < preview->Width(); ++x) {
        // Maps a preview pixel back to the texture: at 400 texels on 100 pixels, x 50 is texel
        // 200. The margin is then 3 * 4 + 2 = 14 texels, which leaves out texels 187 to 213 around
        // the middle.
        const int tx = x * w / preview->Width(), ty = y * h / preview->Height();
        // Pixels near a quadrant border mix colours: the scaled-down texture is sampled from
        // its mipmaps.
        const int step = 3 * (w / preview->Width()) + 2, stepY = 3 * (h / preview->Height()) + 2;
        // So do those at the edges: the texture repeats.
        if (std::abs(tx - (w + 1) / 2) < step || std::abs(ty - (h + 1) / 2) < stepY) continue;
        if (tx < step || tx >= w - step || ty < stepY || ty >= h - stepY) continue;
        // No tolerance is needed: away from the borders a quadrant has one flat colour, so scaling
        // cannot change it.
        ASSERT_EQ(preview->GetPixel(x, y), Rgba(texture, tx, ty)) << w << "x" << h << " at " << x << "," << y;
        ++compared;
      }
    }
    // Guards the test against itself: if the margins skipped nearly all pixels, the loop would
    // pass without comparing anything. For 100 by 75 more than 2500 must have been compared.
    EXPECT_GT(compared, preview->Width() * preview->Height() / 3);
  }
}

TEST_F(UpdateChain, DrawPreviewPaintsThePreviewOrThePlaceholder) {
  // Without format and size the item has no preview, so the first DrawPreview has to paint the
  // placeholder. The white ground makes the dark pixels counted below those of the text.
  auto item = CreateItem<TTestItem>();
  TBitmap placeholder(100, 75);
  placeholder.Canvas().Brush().Color = clWhite;
  placeholder.Canvas().FillRect(Rect(0, 0, 100, 75));
  item->DrawPreview(placeholder.Canvas());
  int dark = 0, darkOutsideText = 0, darkAtTheSides = 0;
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 100; ++x)
      if ((placeholder.GetPixel(x, y) & 0xFFFFFF) < 0x808080) {
        ++dark;
        // The second line starts at 17 + 20 = 37, and rows up to 62 are allowed for it.
        if (y < 17 || y > 37 + 25) ++darkOutsideText;
        if (x < 2 || x >= 98) ++darkAtTheSides;
      }
  EXPECT_GT(dark, 50) << "the two lines of text";
  EXPECT_EQ(darkOutsideText, 0) << "text from y 17 down, 20 pixels high per line";
  EXPECT_EQ(darkAtTheSides, 0) << "both lines fit the window whole";

  item->WithUpdate(TItemProperties(), [&] {
    item->SetFormat(tfRGBA8ub4);
    item->SetSize(20, 60);  // tall: centred horizontally
  });
  ASSERT_TRUE(WaitIdle(*item));
  // A fresh bitmap, so that a pixel still 0 at the end shows that nothing was painted there.
  TBitmap drawn(100, 75);
  item->DrawPreview(drawn.Canvas());
  const TPreviewRect r = item->PreviewRect();
  // 20 by 60 scaled to a height of 75 is 25 wide. The left margin is (100 - 25) / 2 = 37, and the
  // right edge is 100 - 37 = 63.
  ASSERT_EQ(r, (TPreviewRect{37, 0, 63, 75}));
  EXPECT_EQ(drawn.GetPixel(r.Left + 2, 2), item->Preview()->GetPixel(2, 2));
  // Near the opposite corner: x 60 in the window is x 23 in the preview. Together with the check
  // above it shows that the preview is placed at its rectangle without being shifted.
  EXPECT_EQ(drawn.GetPixel(r.Right - 3, 72), item->Preview()->GetPixel(r.Right - r.Left - 3, 72));
  EXPECT_EQ(drawn.GetPixel(r.Left - 1, 40), 0u) << "nothing drawn beside the preview";
}

TEST(PreviewLayout, WidePicturesFillTheWidthTheOthersTheHeight) {
  // The margins are equal on both sides, so an odd size gives a rectangle one pixel larger than
  // the picture: width 75 lies from 12 to 88, which is 76. A side that scales below one pixel,
  // such as 10 * 100 / 1000, still comes out as 1.
  const struct {
    int w, h;
    TPreviewLayout layout;
  } cases[] = {
      {400, 300, {100, 75, {0, 0, 100, 75}}},
      {4, 3, {100, 75, {0, 0, 100, 75}}},  // exactly 4/3 counts as wide
      {1000, 10, {100, 1, {0, 37, 100, 38}}},
      {10, 1000, {1, 75, {49, 0, 51, 75}}},
      {8, 6, {100, 75, {0, 0, 100, 75}}},
      {300, 400, {56, 75, {22, 0, 78, 75}}},
      {1, 1, {75, 75, {12, 0, 88, 75}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputePreviewLayout(c.w, c.h), c.layout) << c.w << " x " << c.h;
}

}  // namespace
}  // namespace tsq
