#include "ui/window_pair_placement.h"

#include <algorithm>

#include "kit/desktop_font.h"

namespace tsq {
namespace {

struct TWidths {
  int main = 0;
  int preview = 0;
  int gap = kPreviewGap;
};

int FrameWidth(const TFrameExtents& frame) { return frame.Left + frame.Right; }
int FrameHeight(const TFrameExtents& frame) { return frame.Top + frame.Bottom; }

// Across the screen, frames and the gap between them included.
int PairWidth(const TWindowPairRequest& request, TWidths widths) {
  const int main = widths.main + FrameWidth(request.frame);
  if (!request.preview) return main;
  return main + widths.gap + widths.preview + FrameWidth(request.frame);
}

// Gives up the excess, but not below the narrowest; a window narrower than that already stays
// as it is.
int Narrowed(int width, int excess, int narrowest) { return std::max(width - excess, std::min(width, narrowest)); }

// The preview narrows first, down to its top settings, then the main window, down to its tool
// bar; then the gap between them goes. Next the main window narrows further, down to its menus
// (its tool bar shows the buttons that do not fit behind an arrow, the settings scroll), and
// only then does the preview give up room its top settings need: a window cut at its own edge
// still shows what the other would cover.
TWidths FittedWidths(const TWindowPairRequest& request) {
  TWidths widths{request.mainWidth, request.preview ? request.previewWidth : 0};
  const auto excess = [&] { return PairWidth(request, widths) - request.workArea.Width; };
  if (request.preview && excess() > 0) widths.preview = Narrowed(widths.preview, excess(), request.previewNarrowest);
  if (excess() > 0) widths.main = Narrowed(widths.main, excess(), kNarrowestMainWidth);
  if (!request.preview) return widths;
  if (excess() > 0) widths.gap = Narrowed(widths.gap, excess(), 0);
  const int smallest = ScaleToFont(kSmallestMainWidth);
  if (excess() > 0) widths.main = Narrowed(widths.main, excess(), smallest);
  if (excess() > 0) widths.preview = Narrowed(widths.preview, excess(), smallest);
  return widths;
}

// Both windows take the main window's height, cut to the work area, and stand centred in it.
void PlaceVertically(const TWindowPairRequest& request, TWindowPair& pair) {
  const TMonitorGeometry& area = request.workArea;
  const int frameHeight = FrameHeight(request.frame);
  const int height = std::max(std::min(request.height, area.Height - frameHeight), 1);
  const int top = area.Top + std::max(area.Height - height - frameHeight, 0) / 2;
  pair.main.Top = pair.preview.Top = top;
  pair.main.Height = pair.preview.Height = height;
}

// The pair centred across the work area; a pair too wide for it starts at its left edge.
void PlaceSideBySide(const TWindowPairRequest& request, TWidths widths, TWindowPair& pair) {
  const TMonitorGeometry& area = request.workArea;
  pair.main.Left = area.Left + std::max(area.Width - PairWidth(request, widths), 0) / 2;
  pair.main.Width = widths.main;
  if (!request.preview) return;
  pair.preview.Left = pair.main.Left + widths.main + FrameWidth(request.frame) + widths.gap;
  pair.preview.Width = widths.preview;
}

// Where even the narrowest pair does not fit, the preview keeps within the work area's right
// edge and covers the main window's right part; wider than the work area, it starts at its left.
void OverlapFromTheRightEdge(const TWindowPairRequest& request, TWindowPair& pair) {
  const TMonitorGeometry& area = request.workArea;
  const int atRightEdge = area.Left + area.Width - pair.preview.Width - FrameWidth(request.frame);
  pair.preview.Left = std::max(std::min(pair.preview.Left, atRightEdge), area.Left);
}

}  // namespace

TWindowPair PlaceWindowPair(const TWindowPairRequest& request) {
  const TWidths widths = FittedWidths(request);
  TWindowPair pair;
  PlaceVertically(request, pair);
  PlaceSideBySide(request, widths, pair);
  if (!request.preview) {
    pair.preview = {};
    return pair;
  }
  if (PairWidth(request, widths) > request.workArea.Width) OverlapFromTheRightEdge(request, pair);
  return pair;
}

}  // namespace tsq
