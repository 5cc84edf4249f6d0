#pragma once
// Where the main window and the preview window open: side by side, centred in the screen's work
// area, the window manager's frames counted. Where they do not fit, the preview narrows first,
// down to the width of its top settings; then the main window, down to the room of its tool
// bar's buttons; then the gap between them closes and the main window narrows further, down to
// its menus; the two never cover each other, unless the screen is narrower than both at their
// smallest, when the preview stands at the work area's right edge, over the main window.
#include "kit/screen.h"

namespace tsq {

// The main window keeps room for its tool bar's buttons when the screen is too narrow for it and
// the preview.
inline constexpr int kNarrowestMainWidth = 560;
// Narrower than that still, it keeps room for its menus, which need this much at the layout's
// font and more at a larger one; either window narrows no further before they overlap.
inline constexpr int kSmallestMainWidth = 136;
// Between the main window's frame and the preview's.
inline constexpr int kPreviewGap = 20;

// As a form's bounds are set: the frame's top left corner, the size of the window inside it.
struct TWindowBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowBounds&) const = default;
};

struct TWindowPairRequest {
  TMonitorGeometry workArea;
  TFrameExtents frame;  // the same around both windows
  int mainWidth = 0;
  int height = 0;  // the main window's; the preview takes it too
  bool preview = false;  // without it the main window is placed alone
  int previewWidth = 0;
  int previewNarrowest = 0;  // the width its top settings need
};

struct TWindowPair {
  TWindowBounds main;
  TWindowBounds preview;  // nothing without a preview
};

TWindowPair PlaceWindowPair(const TWindowPairRequest& request);

}  // namespace tsq
