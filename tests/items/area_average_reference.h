#pragma once
// What a node preview of a picture should show, computed on the CPU: each preview pixel the
// average of exactly the rectangle of the picture it covers, texels on the rectangle's edges
// counted by the share of them inside it. And a picture whose every filtered reduction differs
// from point samples: stripes on every fourth column (red), every third row (green) and a
// diagonal hard edge (blue).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "gl/bitmap_data.h"
#include "kit/bitmap.h"

namespace tsq::test {

// width by height RGB8, rows as they lie in memory.
inline std::unique_ptr<TglBitmapData> StripesPicture(int32_t width, int32_t height) {
  const int64_t pixels = int64_t{width} * height;
  TglBitmapBuffer buffer = AllocateBitmapBuffer(pixels * 3);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &buffer[(int64_t{y} * width + x) * 3];
      p[0] = x % 4 == 0 ? 255 : 0;
      p[1] = y % 3 == 0 ? 255 : 0;
      p[2] = int64_t{x} * height + int64_t{y} * width < pixels ? 255 : 0;
    }
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), tfRGB8ub3, width, height);
  return data;
}

// The share of each texel of an axis of `texels` that the preview pixel `cell` of `cells` covers.
struct TAxisCover {
  int32_t first = 0;
  std::vector<double> weights;
};

inline TAxisCover CoverOf(int32_t cell, int32_t cells, int32_t texels) {
  const double lo = static_cast<double>(cell) * texels / cells;
  const double hi = static_cast<double>(cell + 1) * texels / cells;
  TAxisCover cover;
  cover.first = static_cast<int32_t>(lo);
  for (int32_t t = cover.first; t < texels && t < hi; ++t)
    cover.weights.push_back(std::min<double>(t + 1, hi) - std::max<double>(t, lo));
  return cover;
}

// The largest difference, in 1/255, of any channel of the preview from the area average of the
// RGB8 picture.
inline double WorstDeviation(const TglBitmapData& picture, const TBitmap& preview) {
  const int32_t width = picture.GetWidth(), height = picture.GetHeight();
  double worst = 0;
  for (int32_t py = 0; py < preview.Height(); ++py) {
    const TAxisCover rows = CoverOf(py, preview.Height(), height);
    for (int32_t px = 0; px < preview.Width(); ++px) {
      const TAxisCover columns = CoverOf(px, preview.Width(), width);
      double sum[3] = {0, 0, 0}, total = 0;
      for (size_t j = 0; j < rows.weights.size(); ++j) {
        const uint8_t* row = picture.Data() + (int64_t{rows.first} + static_cast<int64_t>(j)) * width * 3;
        for (size_t i = 0; i < columns.weights.size(); ++i) {
          const double w = rows.weights[j] * columns.weights[i];
          const uint8_t* p = row + (int64_t{columns.first} + static_cast<int64_t>(i)) * 3;
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
          total += w;
        }
      }
      const uint32_t shown = preview.GetPixel(px, py);
      const double channels[3] = {static_cast<double>(shown >> 16 & 0xFF), static_cast<double>(shown >> 8 & 0xFF),
                                  static_cast<double>(shown & 0xFF)};
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(channels[c] - sum[c] / total));
    }
  }
  return worst;
}

}  // namespace tsq::test
