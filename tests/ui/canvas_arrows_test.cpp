// The arrows of a canvas of thousands of linked node windows: an expose draws those that cross
// what it shows, not every arrow of the canvas, and an arrow goes where its source's window goes.
#include <gtk/gtk.h>

#include <vector>

#include "items/texture_item.h"
#include "kit/stacking_fixed.h"
#include "tests/ui/node_window_fixture.h"

namespace tsq::test {
namespace {

// Pairs of a consumer and its source side by side, 20 pairs a row, rows 300 pixels apart: a
// canvas of 10,000 by 15,000 pixels, of which the box shows about 620 by 460.
constexpr int kPairs = 1000;
constexpr int kPairsPerRow = 20;
constexpr int kColumnStep = 500;
constexpr int kRowStep = 300;

TPoint ConsumerPlace(int pair) { return {kColumnStep * (pair % kPairsPerRow) + 100, kRowStep * (pair / kPairsPerRow) + 100}; }

class CanvasArrowsTest : public NodeWindowTest {
protected:
  bool ScrollTo(TPoint position) {
    return ProcessMessagesUntil([&] {
      canvas_->SetScrollPosition(position);
      return canvas_->ScrollPosition() == position;
    });
  }
};

TEST_F(CanvasArrowsTest, AnExposeDrawsTheArrowsItShowsAmongThousandsAndAnArrowFollowsItsSource) {
  std::vector<TItemControl*> sources;
  for (int pair = 0; pair < kPairs; ++pair) {
    const TPoint at = ConsumerPlace(pair);
    auto* source = AddItem<TTextureItem>(at.X + 250, at.Y);
    auto* consumer = AddItem<TViewItem>(at.X, at.Y);
    consumer->SetSource(0, source);
    sources.push_back(TItemControl::Create(canvas_, source));
    TItemControl::Create(canvas_, consumer);
  }
  auto& canvasWindow = *main_;
  // The top-left of the canvas shows the first pair's arrow and the one below it.
  ASSERT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 225, 100) == RGBToColor(128, 128, 128); }))
      << "the canvas does not show the first arrow";
  EXPECT_GT(canvas_->PaintedArrowCount(), 0);
  EXPECT_LE(canvas_->PaintedArrowCount(), 8) << "an expose of the top-left corner drew arrows of all " << kPairs;

  // Pair 510 (row 25, column 10): its consumer at (5100, 7600), the arrow from (5160, 7600) to
  // (5290, 7600), grey 128 half way.
  const int pair = 25 * kPairsPerRow + 10;
  ASSERT_TRUE(ScrollTo({5000, 7500}));
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 225, 100) == RGBToColor(128, 128, 128); }))
      << "the canvas does not show the arrow in the middle";
  EXPECT_LE(canvas_->PaintedArrowCount(), 8);

  // Its source's window moves below the consumer, between the next two rows: the arrow runs
  // down from (5100, 7660) to (5100, 7990), 330 pixels, where nothing of it lay before. 90 pixels
  // down it is grey 255 * 90 / 330, rounded.
  TItemControl& source = *sources[pair];
  source.SetBounds(5100 - source.Width() / 2, 8050 - source.Height() / 2, source.Width(), source.Height());
  ASSERT_EQ(source.Item()->Position(), (TItemPosition{5100, 8050}));
  ASSERT_TRUE(ScrollTo({5000, 7700}));
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 100, 50) == RGBToColor(70, 70, 70); }))
      << "the arrow did not follow its source";
  EXPECT_LE(canvas_->PaintedArrowCount(), 8);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A window that leaves repaints where it stood and where its arrows and those into its item ran,
// not the windows around: a canvas of thousands repainted whole at every delete.
TEST_F(CanvasArrowsTest, AWindowThatLeavesRepaintsItsPlaceAndArrowsAndTheirArrowsGoWithIt) {
  // Two pairs, one above the other, their arrows grey 128 half way; a cascade of a hundred
  // windows below them, where none of the pairs' arrows run.
  TItemControl* consumerWindows[2] = {};
  TItemControl* sourceWindows[2] = {};
  for (int pair = 0; pair < 2; ++pair) {
    auto* source = AddItem<TTextureItem>(350, 100 + 150 * pair);
    auto* consumer = AddItem<TViewItem>(100, 100 + 150 * pair);
    consumer->SetSource(0, source);
    sourceWindows[pair] = TItemControl::Create(canvas_, source);
    consumerWindows[pair] = TItemControl::Create(canvas_, consumer);
  }
  constexpr int kCascade = 100;
  for (int i = 0; i < kCascade; ++i) TItemControl::Create(canvas_, AddItem<TTextureItem>(80 + 4 * i, 440 + i));
  auto& canvasWindow = *main_;
  const TColor arrowGrey = RGBToColor(128, 128, 128);
  ASSERT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 225, 100) == arrowGrey; }))
      << "the canvas does not show the first arrow";
  GtkWidget* area = gtk_bin_get_child(GTK_BIN(gtk_bin_get_child(GTK_BIN(canvas_->Handle()))));
  ASSERT_TRUE(IsStackingFixed(area));

  // The first consumer's window goes: its arrow goes with it, and the cascade is not painted.
  delete consumerWindows[0];
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 225, 100) != arrowGrey; }))
      << "the arrow of a window gone stays on the canvas";
  // The look repainted the whole canvas: the count that follows is of the removal's paint.
  ASSERT_GT(StackingFixedPaintedCount(area), kCascade / 2);
  delete sourceWindows[1];
  ProcessEvents();
  EXPECT_LE(StackingFixedPaintedCount(area), 4) << "a window that left repainted the windows around";
  EXPECT_TRUE(PixelsShow(*main_, [&] { return PixelOf(canvasWindow, 225, 250) == arrowGrey; }))
      << "the arrow into an item whose window left is gone";

  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
