#pragma once
// What the filter tests expect where ImageMagick has no operation of the same meaning. None of
// it follows the shader files' code: each is written from what the setting means.
#include <algorithm>
#include <array>
#include <cmath>

#include "tests/items/shader_test_support.h"

namespace tsq::test {

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Fract(double v) { return v - std::floor(v); }

// A setting as the items hand it to their programs: NaN as the setting's neutral value, every
// other value within 1e6 of 0.
inline float AsHanded(float value, float neutral) { return std::isnan(value) ? neutral : std::clamp(value, -1e6f, 1e6f); }

// The textbook hexcone model: hue in turns, saturation and value (the largest channel).
inline std::array<double, 3> HsvOf(const TColorF& c) {
  const double v = std::max({c[0], c[1], c[2]}), low = std::min({c[0], c[1], c[2]}), chroma = v - low;
  if (chroma <= 0) return {0, 0, v};
  double sector = 0;
  if (v == c[0])
    sector = (c[1] - c[2]) / chroma;
  else if (v == c[1])
    sector = 2 + (c[2] - c[0]) / chroma;
  else
    sector = 4 + (c[0] - c[1]) / chroma;
  return {Fract(sector / 6), chroma / v, v};
}

inline std::array<double, 3> RgbOf(double hue, double saturation, double value) {
  const double h = Fract(hue) * 6;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
  }
}

// Hue turned, saturation and value scaled, each kept within what a colour can have: beyond
// full saturation a colour stays fully saturated, beyond white it stays at full value. Alpha is
// no colour and stays.
inline TColorF HueSaturationValue(const TColorF& c, double turn, double saturation, double value) {
  const auto [h, s, v] = HsvOf(c);
  const auto rgb = RgbOf(h + turn, Clamp01(s * saturation), Clamp01(v * value));
  return {rgb[0], rgb[1], rgb[2], c[3]};
}

// The filtered colour where mask enables a channel, the source elsewhere.
inline TColorF Masked(const TColorF& source, const TColorF& filtered, uint32_t mask) {
  TColorF out = source;
  for (int c = 0; c < 4; ++c)
    if (mask & (1u << c)) out[c] = filtered[c];
  return out;
}

}  // namespace tsq::test
