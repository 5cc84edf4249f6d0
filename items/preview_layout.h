#pragma once
// The size of a preview picture and where it sits in the 100 by 75 preview area of a node
// window: wide pictures fill the width, the others the height, the other side kept in
// proportion and at least one pixel.
#include <cstdint>

namespace tsq {

// Where a preview is drawn inside the 100 by 75 preview area.
struct TPreviewRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TPreviewRect&) const = default;
};

struct TPreviewLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  TPreviewRect Rect;
  bool operator==(const TPreviewLayout&) const = default;
};

// For a picture of width by height, both at least 1.
TPreviewLayout ComputePreviewLayout(int32_t width, int32_t height);

}  // namespace tsq
