#pragma once
// What the generator tests expect, as images in double, where only a shader's own formula can
// say: written from the formula the shader file states in its header comment, not from its code.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/items/filter_reference.h"

namespace tsq::test {

struct TImage {
  int32_t width = 0, height = 0;
  std::vector<TColorF> pixels;
  TColorF& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const TColorF& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline TImage ImageOf(const TglBitmapData& data) {
  TImage image{data.GetWidth(), std::max(data.GetHeight(), 1), {}};
  for (int32_t i = 0; i < PixelCount(data); ++i) image.pixels.push_back(ColorAt(data, i));
  return image;
}

struct TBlurSettings {
  int type;  // the ordinal of the kernel
  float radius, stepSize, variance, valueExp;
};

// The weights of the taps on one side of a blur pass, from the centre out, normalised over both
// sides, as blur.shdr states them: N = floor(R / S + 1e-4) taps a step S apart within the
// radius R (for the at most 32 taps of the tests, where the step needs no widening), weighing a
// tap at distance t by sqrt(max(R^2 - t^2, 0)) (circle), 1 (square) or exp(-t^2 / (2 variance))
// (Gaussian).
inline std::vector<double> BlurTapWeights(const TBlurSettings& s) {
  const int taps = s.stepSize > 0 && s.radius > 0 ? static_cast<int>(std::floor(s.radius / s.stepSize + 1e-4)) : 0;
  std::vector<double> w;
  for (int i = 0; i <= taps; ++i) {
    const double t = i * double(s.stepSize), r = s.radius;
    if (s.type == 0) w.push_back(std::sqrt(std::max(r * r - t * t, 0.0)));
    if (s.type == 1) w.push_back(1.0);
    if (s.type == 2) w.push_back(s.variance > 0 ? std::exp(-t * t / (2 * double(s.variance))) : (i == 0 ? 1.0 : 0.0));
  }
  double total = w[0];
  for (size_t i = 1; i < w.size(); ++i) total += 2 * w[i];
  for (double& v : w) v /= total;
  return w;
}

// What an impulse of 1 at (cx, cy) becomes through the two passes of blur.shdr's power mean
// with the exponent e, held in 1/16 .. 16: the first pass leaves (p(dx))^(1/e) on the impulse's
// row, stored in steps of 1 / 255 by the pass texture, the second multiplies by (p(dy))^(1/e),
// where p are the tap weights. Offsets that are no multiple of the step get nothing.
inline TImage BlurImpulseReference(int32_t width, int32_t height, int32_t cx, int32_t cy, const TBlurSettings& s) {
  const std::vector<double> p = BlurTapWeights(s);
  const double e = std::clamp(double(s.valueExp), 1.0 / 16, 16.0);
  const auto along = [&](int32_t offset) {
    const int step = static_cast<int>(s.stepSize);
    const size_t tap = static_cast<size_t>(std::abs(offset) / std::max(step, 1));
    if (step < 1 || std::abs(offset) % step != 0 || tap >= p.size()) return 0.0;
    return std::pow(p[tap], 1 / e);
  };
  const auto quantised = [](double v) { return std::round(Clamp01(v) * 255) / 255; };
  TImage out{width, height, std::vector<TColorF>(static_cast<size_t>(width) * height, TColorF{0, 0, 0, 1})};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const double v = Clamp01(along(y - cy) * quantised(along(x - cx)));
      out.At(x, y) = {v, v, v, 1};
    }
  return out;
}

}  // namespace tsq::test
