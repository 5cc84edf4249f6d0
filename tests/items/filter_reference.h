#pragma once
// The formulas of the filter shader files, in double, as the tests expect the filters' pixels.
// Each follows the comment at the top of its shader file; the settings arrive as the items hand
// them to their programs (NaN as the neutral value, everything else within +-1e6).
#include <algorithm>
#include <cmath>

#include "items/uniform_value.h"
#include "tests/items/shader_test_support.h"

namespace tsq::test {

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Fract(double v) { return v - std::floor(v); }

inline TColor HueSaturationReference(TColor c, float hue, float saturation, float value) {
  const double turn = UniformValue(hue, 0), sat = UniformValue(saturation, 1), val = UniformValue(value, 1);
  for (double& v : c) v = Clamp01(v);
  // RGB to HSV, the branchless form of the shader.
  const double k[4] = {0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0};
  const bool gOverB = c[2] <= c[1];
  double p[4] = {c[2], c[1], k[3], k[2]};
  if (gOverB) p[0] = c[1], p[1] = c[2], p[2] = k[0], p[3] = k[1];
  double q[4] = {p[0], p[1], p[3], c[0]};
  if (p[0] <= c[0]) q[0] = c[0], q[1] = p[1], q[2] = p[2], q[3] = p[0];
  const double d = q[0] - std::min(q[3], q[1]), e = 1.0e-10;
  double h = std::abs(q[2] + (q[3] - q[1]) / (6.0 * d + e)), s = d / (q[0] + e), v = q[0];
  h = Fract(h + Fract(turn));
  s = Clamp01(s * sat);
  v = Clamp01(v * val);
  // HSV to RGB.
  const double offsets[3] = {1.0, 2.0 / 3.0, 1.0 / 3.0};
  TColor out{};
  for (int i = 0; i < 3; ++i) {
    const double pi = std::abs(Fract(h + offsets[i]) * 6.0 - 3.0);
    out[i] = v * (1.0 + (Clamp01(pi - 1.0) - 1.0) * s);
  }
  out[3] = Clamp01(c[3] * val);
  return out;
}

inline TColor BrightnessContrastReference(TColor c, float brightness, float contrast) {
  const double b = UniformValue(brightness, 0), k = 1.0 / std::max(1.0 - UniformValue(contrast, 0), 1.0 / 256.0);
  for (double& v : c) v = Clamp01((Clamp01(v) - 0.5) * k + 0.5 + b);
  return c;
}

inline TColor LevelReference(TColor c, float low, float middle, float high, float outMin, float outMax) {
  const double l = UniformValue(low, 0), m0 = UniformValue(middle, 0.5f), h = UniformValue(high, 1);
  const double o0 = UniformValue(outMin, 0), o1 = UniformValue(outMax, 1);
  const double range = std::max(h - l, 1.0 / 1024.0);
  const double m = std::clamp((m0 - l) / range, 1.0 / 1024.0, 1.0 - 1.0 / 1024.0);
  const double g = std::log(0.5) / std::log(m);
  for (double& v : c) v = Clamp01(o0 + (o1 - o0) * std::pow(Clamp01((Clamp01(v) - l) / range), g));
  return c;
}

// The filtered colour where mask enables a channel, the source elsewhere.
inline TColor Masked(const TColor& source, const TColor& filtered, uint32_t mask) {
  TColor out = source;
  for (int c = 0; c < 4; ++c)
    if (mask & (1u << c)) out[c] = filtered[c];
  return out;
}

}  // namespace tsq::test
