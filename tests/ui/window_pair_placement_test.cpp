// Where the main window and the preview open, from the work area, the window manager's frames
// and the widths the windows want and need. Bounds are as a form takes them: the frame's top
// left corner, the size inside the frame.
#include <gtest/gtest.h>

#include <string>

#include "ui/window_pair_placement.h"

namespace tsq {
namespace {

std::string Text(const TWindowBounds& b) {
  return std::to_string(b.Left) + "," + std::to_string(b.Top) + " " + std::to_string(b.Width) + "x" +
         std::to_string(b.Height);
}

constexpr TFrameExtents kNoFrame{};
constexpr TFrameExtents kOpenboxFrame{1, 1, 20, 5};  // left, right, top, bottom

struct TCase {
  const char* what;
  TMonitorGeometry workArea;
  TFrameExtents frame;
  int previewNarrowest;  // 0: no preview shown
  TWindowBounds main;
  TWindowBounds preview;
};

// The main window wants 652 x 477, the preview 455 wide, as they are made.
TEST(WindowPairPlacementTest, SideBySideCentredThePreviewNarrowingFirstThenTheMainWindowThenOverlapping) {
  const TCase cases[] = {
      {"1280 x 1024, no frames", {0, 0, 1280, 1024}, kNoFrame, 300, {76, 273, 652, 477}, {748, 273, 455, 477}},
      {"1280 x 1024, openbox", {0, 0, 1280, 1024}, kOpenboxFrame, 300, {74, 261, 652, 477}, {748, 261, 455, 477}},
      {"1920 x 1080, openbox", {0, 0, 1920, 1080}, kOpenboxFrame, 300, {394, 289, 652, 477}, {1068, 289, 455, 477}},
      {"a panel on the left", {100, 0, 1180, 1024}, kOpenboxFrame, 300, {124, 261, 652, 477}, {798, 261, 455, 477}},
      // 1024 across: the preview gives up 107 pixels and the pair fills the width exactly.
      {"1024 x 768, openbox", {0, 0, 1024, 768}, kOpenboxFrame, 300, {0, 133, 652, 477}, {674, 133, 348, 477}},
      {"a panel on top, no frames", {0, 30, 1024, 738}, kNoFrame, 300, {0, 160, 652, 477}, {672, 160, 352, 477}},
      // The preview stops at its narrowest, then the main window gives up the rest.
      {"the main window narrows", {0, 0, 1100, 800}, kOpenboxFrame, 444, {0, 149, 632, 477}, {654, 149, 444, 477}},
      // Both at their narrowest are still 4 pixels too wide: the preview keeps to the right edge,
      // 16 pixels from the main window; on a narrower screen it covers the main window's edge.
      {"1024 x 768, a wide preview", {0, 0, 1024, 768}, kOpenboxFrame, 444, {0, 133, 560, 477}, {578, 133, 444, 477}},
      {"800 x 600, no frames", {0, 0, 800, 600}, kNoFrame, 300, {0, 61, 560, 477}, {500, 61, 300, 477}},
      {"a low work area", {0, 0, 1280, 400}, kOpenboxFrame, 300, {74, 0, 652, 375}, {748, 0, 455, 375}},
      {"no preview", {0, 0, 1024, 768}, kOpenboxFrame, 0, {185, 133, 652, 477}, {}},
  };
  for (const TCase& c : cases) {
    TWindowPairRequest request;
    request.workArea = c.workArea;
    request.frame = c.frame;
    request.mainWidth = 652;
    request.height = 477;
    request.preview = c.previewNarrowest > 0;
    request.previewWidth = request.preview ? 455 : 0;
    request.previewNarrowest = c.previewNarrowest;
    const TWindowPair pair = PlaceWindowPair(request);
    EXPECT_EQ(pair.main, c.main) << c.what << ": the main window at " << Text(pair.main);
    EXPECT_EQ(pair.preview, c.preview) << c.what << ": the preview at " << Text(pair.preview);
  }
}

}  // namespace
}  // namespace tsq
