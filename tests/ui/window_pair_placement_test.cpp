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
      // Both at their narrowest are still 4 pixels too wide: the gap between them gives them up.
      {"1024 x 768, a wide preview", {0, 0, 1024, 768}, kOpenboxFrame, 444, {0, 133, 560, 477}, {578, 133, 444, 477}},
      // Narrower still: the gap closes, and the main window narrows below its tool bar.
      {"800 x 600, no frames", {0, 0, 800, 600}, kNoFrame, 300, {0, 61, 500, 477}, {500, 61, 300, 477}},
      // Narrower: the main window gives up more, down to its menus; then the preview narrows too,
      // and only then covers the main window.
      {"560 x 600, no frames", {0, 0, 560, 600}, kNoFrame, 300, {0, 61, 260, 477}, {260, 61, 300, 477}},
      {"400 x 600, no frames", {0, 0, 400, 600}, kNoFrame, 300, {0, 61, 136, 477}, {136, 61, 264, 477}},
      {"240 x 600, no frames", {0, 0, 240, 600}, kNoFrame, 300, {0, 61, 136, 477}, {104, 61, 136, 477}},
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

// At a larger desktop font both windows are made larger, and the preview's top settings need
// more room: on a small screen the main window gives up what they need, and neither covers the
// other's controls.
TEST(WindowPairPlacementTest, AtALargeFontTheMainWindowNarrowsBesideThePreviewsTopSettings) {
  struct TFontCase {
    const char* what;
    TMonitorGeometry workArea;
    int mainWidth, height, previewWidth, previewNarrowest;
    TWindowBounds main;
    TWindowBounds preview;
  };
  const TFontCase cases[] = {
      {"Sans 14, 1024 x 768", {0, 0, 1024, 768}, 913, 668, 637, 604, {0, 37, 416, 668}, {418, 37, 604, 668}},
      {"Sans 18, 1024 x 768", {0, 0, 1024, 768}, 1174, 859, 819, 777, {0, 0, 243, 743}, {245, 0, 777, 743}},
      {"Sans 18, 1280 x 1024", {0, 0, 1280, 1024}, 1174, 859, 819, 777, {0, 70, 499, 859}, {501, 70, 777, 859}},
      {"Sans 18, 1920 x 1080", {0, 0, 1920, 1080}, 1174, 859, 819, 777, {0, 98, 1119, 859}, {1141, 98, 777, 859}},
  };
  for (const TFontCase& c : cases) {
    TWindowPairRequest request;
    request.workArea = c.workArea;
    request.frame = kOpenboxFrame;
    request.mainWidth = c.mainWidth;
    request.height = c.height;
    request.preview = true;
    request.previewWidth = c.previewWidth;
    request.previewNarrowest = c.previewNarrowest;
    const TWindowPair pair = PlaceWindowPair(request);
    EXPECT_EQ(pair.main, c.main) << c.what << ": the main window at " << Text(pair.main);
    EXPECT_EQ(pair.preview, c.preview) << c.what << ": the preview at " << Text(pair.preview);
    EXPECT_LE(pair.main.Left + pair.main.Width + kOpenboxFrame.Right, pair.preview.Left - kOpenboxFrame.Left)
        << c.what << ": the windows overlap";
  }
}

}  // namespace
}  // namespace tsq
