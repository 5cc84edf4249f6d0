#pragma once
// The formulas of the generator shader files, in double, as the tests expect the generators'
// pixels. Each follows the comment at the top of its shader file; images are sampled as GL does:
// at texel centres, linearly between them, with the texture's wrap mode at the edges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "items/uniform_value.h"
#include "tests/items/filter_reference.h"

namespace tsq::test {

struct TImage {
  int32_t width = 0, height = 0;
  std::vector<TColor> pixels;
  TColor& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const TColor& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline TImage ImageOf(const TglBitmapData& data) {
  TImage image{data.GetWidth(), std::max(data.GetHeight(), 1), {}};
  for (int32_t i = 0; i < PixelCount(data); ++i) image.pixels.push_back(ColorAt(data, i));
  return image;
}

inline int32_t WrapIndex(int32_t i, int32_t n, bool repeat) {
  if (repeat) return ((i % n) + n) % n;
  return std::clamp(i, 0, n - 1);
}

// The image at a place in texels (texel i has its centre at i), along one axis from (x, y).
inline TColor SampleAlong(const TImage& image, int32_t x, int32_t y, bool across, double offset, bool repeat) {
  const double place = (across ? x : y) + offset;
  const double low = std::floor(place), f = place - low;
  const int32_t n = across ? image.width : image.height;
  const int32_t i0 = WrapIndex(static_cast<int32_t>(low), n, repeat), i1 = WrapIndex(static_cast<int32_t>(low) + 1, n, repeat);
  const TColor& a = across ? image.At(i0, y) : image.At(x, i0);
  const TColor& b = across ? image.At(i1, y) : image.At(x, i1);
  TColor c{};
  for (int ch = 0; ch < 4; ++ch) c[ch] = Clamp01(a[ch] * (1 - f) + b[ch] * f);
  return c;
}

inline TColor NoiseDetectReference(const TImage& image, int32_t x, int32_t y, bool repeat) {
  const TColor centre = image.At(x, y);
  TColor out = centre;
  for (int ch = 0; ch < 3; ++ch) {
    double sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy)
          sum += image.At(WrapIndex(x + dx, image.width, repeat), WrapIndex(y + dy, image.height, repeat))[ch];
    out[ch] = std::abs(Clamp01(centre[ch]) - sum / 8.0);
  }
  return out;
}

struct TBlurSettings {
  int type;  // the ordinal of the kernel
  float radius, stepSize, variance, valueExp;
};

// One pass of the blur along an axis, every channel quantised to steps of 1 / range as the pass
// texture (or the result) stores it.
inline TImage BlurPassReference(const TImage& image, bool across, const TBlurSettings& s, bool repeat, double range) {
  constexpr int kMaxTaps = 32;
  const double r = UniformValue(s.radius, 0), step0 = UniformValue(s.stepSize, 0);
  const double variance = s.type == 2 ? UniformValue(s.variance, 0) : 0;
  const double e = std::clamp(double(UniformValue(s.valueExp, 1)), 1.0 / 16, 16.0);
  const double step = std::max(step0, r / kMaxTaps);
  int taps = 0;
  if (step0 > 0 && r > 0) taps = static_cast<int>(std::min(std::floor(r / step + 1e-4), double(kMaxTaps)));
  auto weight = [&](double t) {
    if (s.type == 0) return std::sqrt(std::max(r * r - t * t, 0.0));
    if (s.type == 1) return 1.0;
    return std::exp(-t * t / (2 * std::max(variance, 1e-6)));
  };
  TImage out = image;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      TColor c = image.At(x, y);
      for (double& v : c) v = Clamp01(v);
      if (taps > 0) {
        TColor sum{};
        double total = 0;
        for (int i = -taps; i <= taps; ++i) {
          const double w = weight(std::abs(i) * step);
          const TColor tap = SampleAlong(image, x, y, across, i * step, repeat);
          for (int ch = 0; ch < 4; ++ch) sum[ch] += w * std::pow(tap[ch], e);
          total += w;
        }
        for (int ch = 0; ch < 4; ++ch) c[ch] = Clamp01(std::pow(sum[ch] / total, 1 / e));
      }
      for (double& v : c) v = std::round(v * range) / range;
      out.At(x, y) = c;
    }
  return out;
}

// Across the source with its wrap mode into the pass texture, then down the pass texture, which
// clamps at its edges.
inline TImage BlurReference(const TImage& image, const TBlurSettings& s, bool sourceRepeats, double range = 255) {
  return BlurPassReference(BlurPassReference(image, true, s, sourceRepeats, range), false, s, false, range);
}

}  // namespace tsq::test
