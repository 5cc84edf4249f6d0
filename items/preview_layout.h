#pragma once
// The size of a preview picture and where it sits in the 100 by 75 preview area of a node
// window: wide pictures fill the width, the others the height, the other side kept in
// proportion and at least one pixel.
#include <cstdint>

#include "items/item_2d.h"

namespace tsq {

struct TPreviewLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  TPreviewRect Rect;
  bool operator==(const TPreviewLayout&) const = default;
};

// For a picture of width by height, both at least 1.
TPreviewLayout ComputePreviewLayout(int32_t width, int32_t height);

}  // namespace tsq
