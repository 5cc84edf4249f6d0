#pragma once
// The formulas of the normal map shader files, in double, as the tests expect the generators'
// pixels. Each follows the comment at the top of its shader file.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace tsq::test {

using TNormal = std::array<double, 3>;  // encoded, 0 .. 255

inline TNormal Encode(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  return {(x / length * 0.5 + 0.5) * 255, (y / length * 0.5 + 0.5) * 255, (z / length * 0.5 + 0.5) * 255};
}

// height(x, y) and mask(x, y) in 0 .. 1 (the mean of r, g and b); (x, y) an inner pixel.
inline TNormal NormalMapReference(const std::function<double(int, int)>& height,
                                  const std::optional<std::function<double(int, int)>>& mask, int x, int y,
                                  float level, bool exponential) {
  double k = 8.0 * level;
  if (mask) k *= (*mask)(x, y);
  double gx = k * (height(x + 1, y) - height(x - 1, y)) * 0.5;
  double gy = k * (height(x, y + 1) - height(x, y - 1)) * 0.5;
  if (exponential) {
    auto response = [](double g) { return (g > 0 ? 1 : g < 0 ? -1 : 0) * (std::exp(std::abs(g)) - 1); };
    gx = response(gx);
    gy = response(gy);
  }
  return Encode(-gx, -gy, 1);
}

// maps: the encoded normals (0 .. 255) of one pixel, with their levels.
inline TNormal NormalMergeReference(const std::vector<std::pair<TNormal, float>>& maps) {
  double sx = 0, sy = 0;
  for (const auto& [encoded, level] : maps) {
    const double n[3] = {encoded[0] / 255 * 2 - 1, encoded[1] / 255 * 2 - 1, encoded[2] / 255 * 2 - 1};
    const double z = std::max(n[2], 1.0 / 64);
    sx += level * n[0] / z;
    sy += level * n[1] / z;
  }
  return Encode(sx, sy, 1);
}

}  // namespace tsq::test
