/*
 * Scales a picture until it spans a fixed area along one axis and centres it along the other,
 * rounding down.
 */
#include "items/preview_layout.h"

#include <algorithm>

namespace tsq {
namespace {

constexpr int32_t kAreaWidth = 100;
constexpr int32_t kAreaHeight = 75;
// 4/3 as a double: a 4 by 3 picture counts as wide.
constexpr double kWideRatio = 1.3333333333333333;

}  // namespace

TPreviewLayout ComputePreviewLayout(int32_t width, int32_t height) {
  TPreviewLayout layout;
  if (static_cast<double>(width) / height >= kWideRatio) {
    layout.Width = kAreaWidth;
    // 1920 by 1080 gives 108000 / 1920 = 56 rows, a margin of 9 and a rectangle from 9 to 66.
    layout.Height = std::max<int32_t>(static_cast<int32_t>(int64_t{height} * kAreaWidth / width), 1);
    const int32_t margin = (kAreaHeight - layout.Height) / 2;
    layout.Rect = {0, margin, kAreaWidth, kAreaHeight - margin};
  } else {
    layout.Height = kAreaHeight;
    // 10 by 4000 would round down to 0 columns, hence the minimum of 1.
    layout.Width = std::max<int32_t>(static_cast<int32_t>(int64_t{width} * kAreaHeight / height), 1);
    const int32_t margin = (kAreaWidth - layout.Width) / 2;
    layout.Rect = {margin, 0, kAreaWidth - margin, kAreaHeight};
  }
  return layout;
}

}  // namespace tsq
