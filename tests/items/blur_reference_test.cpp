// The blur item against a reference in double precision written from the kernel that blur.shdr
// states in its header comment, over a table of settings: each pass samples its texture as the
// linear filter does (the source repeating, as it does by default, in both passes), the passes
// meet in an 8-bit texture, and every pixel of the result
// lies within one step of 1/255 of the reference, at the edges too.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "items/blur_generator.h"
#include "tests/items/blur_setting.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace blur_reference_test {
namespace {

using TPixel = std::array<double, 4>;

struct TPicture {
  int32_t width = 0, height = 0;
  std::vector<TPixel> pixels;
  TPixel& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const TPixel& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

using test::Apply;
using test::Describe;
using TSetting = test::TBlurSetting;

// ---- the kernel as blur.shdr states it

// The step between taps and their number on each side, in single precision as the shader file
// states them: s := max(S, R / 32), N := floor(R / s + 1e-4), at most 32.
struct TTaps {
  float step = 0;
  int count = 0;
};

TTaps TapsOf(const TSetting& s) {
  TTaps taps;
  taps.step = std::max(s.stepSize, s.radius / 32.0f);
  if (s.stepSize > 0 && s.radius > 0) taps.count = static_cast<int>(std::min(std::floor(s.radius / taps.step + 1e-4f), 32.0f));
  return taps;
}

double Weight(const TSetting& s, double t) {
  if (s.type == btAverageCircle) return std::sqrt(std::max(double(s.radius) * s.radius - t * t, 0.0));
  if (s.type == btAverageSquare) return 1;
  return std::exp(-t * t / (2 * std::max(double(s.variance), 1e-6)));
}

bool Reaches(const TSetting& s) {
  return TapsOf(s).count > 0 && (s.type != btGaussian || s.variance > 0);
}

// The linear filter at a position in texels along one axis (texel centres at whole numbers),
// the texels past the ends repeated (wrap) or the edge texel taken (clamp).
TPixel Sample(const TPicture& picture, int32_t x, int32_t y, double offset, bool across, bool wrap) {
  const int32_t length = across ? picture.width : picture.height;
  const double position = (across ? x : y) + offset;
  const double lower = std::floor(position), fraction = position - lower;
  auto texel = [&](int64_t i) {
    i = wrap ? ((i % length) + length) % length : std::clamp<int64_t>(i, 0, length - 1);
    return across ? picture.At(static_cast<int32_t>(i), y) : picture.At(x, static_cast<int32_t>(i));
  };
  const TPixel a = texel(static_cast<int64_t>(lower)), b = texel(static_cast<int64_t>(lower) + 1);
  TPixel mixed;
  for (int c = 0; c < 4; ++c) mixed[c] = (1 - fraction) * a[c] + fraction * b[c];
  return mixed;
}

// One pass: the power mean of exponent e over the taps, per channel.
TPicture Pass(const TPicture& picture, const TSetting& s, bool across, bool wrap) {
  TPicture out = picture;
  if (!Reaches(s)) return out;
  const TTaps taps = TapsOf(s);
  const double e = std::clamp(double(s.valueExp), 1.0 / 16, 16.0);
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x) {
      TPixel sum{};
      double total = 0;
      for (int i = -taps.count; i <= taps.count; ++i) {
        const double t = std::abs(i) * double(taps.step), w = Weight(s, t);
        const TPixel c = Sample(picture, x, y, i * double(taps.step), across, wrap);
        for (int k = 0; k < 4; ++k) sum[k] += w * std::pow(c[k], e);
        total += w;
      }
      for (int k = 0; k < 4; ++k) out.At(x, y)[k] = std::clamp(std::pow(sum[k] / total, 1 / e), 0.0, 1.0);
    }
  return out;
}

// The pass texture's 8 bits. A first pass that lands on a half step may round either way in
// the item's single precision; with an exponent under 1 a step near black then moves the
// second pass by several steps (the power mean is steep there), so the reference is the range
// between both roundings of such values.
TPicture Quantised(TPicture picture, double bias) {
  for (TPixel& p : picture.pixels)
    for (double& c : p) c = std::round(c * 255 + bias) / 255;
  return picture;
}

constexpr double kHalfStepTolerance = 0.02;

struct TReference {
  TPicture low, high;
};

TReference Reference(const TPicture& source, const TSetting& s) {
  const TPicture across = Pass(source, s, true, true);
  return {Pass(Quantised(across, -kHalfStepTolerance), s, false, true),
          Pass(Quantised(across, kHalfStepTolerance), s, false, true)};
}

// ---- the pictures and the table

// Noise on the left, blocks of black and white (hard edges both ways) in the middle, a
// gradient on the right; alpha carries the blocks shifted, so that it has edges of its own.
std::unique_ptr<TglBitmapData> Pattern(int32_t width, int32_t height) {
  uint32_t seed = 2024;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  return test::PictureOf(width, height, [&](int32_t x, int32_t y) -> test::TRgba {
    const uint8_t block = ((x / 5 + y / 4) % 2) ? 255 : 0;
    const uint8_t alpha = (((x + 2) / 6 + (y + 1) / 5) % 2) ? 255 : 16;
    if (x < width / 3) return {noise(), noise(), noise(), alpha};
    if (x < 2 * width / 3) return {block, static_cast<uint8_t>(255 - block), block, alpha};
    const auto ramp = static_cast<uint8_t>(255 * (x + y) / (width + height - 2));
    return {ramp, static_cast<uint8_t>(255 - ramp), static_cast<uint8_t>(ramp / 2), alpha};
  });
}

TPicture PictureOf(const TglBitmapData& data) {
  TPicture picture{data.GetWidth(), data.GetHeight(), {}};
  for (int64_t i = 0; i < int64_t{picture.width} * picture.height; ++i) {
    TPixel p;
    for (int c = 0; c < 4; ++c) p[c] = data.Data()[i * 4 + c] / 255.0;
    picture.pixels.push_back(p);
  }
  return picture;
}

// Every kernel, exponent and step at radii from under a texel to beyond 32 taps a side (where
// the step widens), the Gaussian at a narrow and a wide variance; and the settings that leave
// the source as it is.
std::vector<TSetting> SettingsTable() {
  std::vector<TSetting> table;
  for (TBlurType type : {btAverageCircle, btAverageSquare, btGaussian})
    for (float exponent : {1.0f, 0.5f, 2.0f})
      for (float step : {1.0f, 0.5f, 1.5f, 2.0f})
        for (float radius : {0.5f, 3.0f, 7.5f, 24.0f}) {
          table.push_back({type, radius, step, type == btGaussian ? radius * radius / 9 : 0, exponent});
          if (type == btGaussian) table.push_back({type, radius, step, 2.5f, exponent});
        }
  table.push_back({btGaussian, 5, 1, 0, 1});
  table.push_back({btGaussian, 0, 1, 2.5f, 1});
  table.push_back({btAverageSquare, 5, 0, 0, 1});
  table.push_back({btAverageCircle, 5, 1, 0, 16});
  table.push_back({btAverageCircle, 5, 1, 0, 1.0f / 16});
  table.push_back({btAverageSquare, 64, 1, 0, 1});
  return table;
}

class BlurReference : public ShaderItemTest {};

// The largest difference between the item's result and the reference stored as the item
// stores it (in steps of 1/255), and where it lies.
struct TWorst {
  int steps = 0;
  int32_t x = 0, y = 0;
};

TWorst Compare(const TglBitmapData& result, const TReference& reference) {
  TWorst worst;
  const auto stored = [](double v) { return static_cast<int>(std::lround(v * 255)); };
  for (int32_t y = 0; y < reference.low.height; ++y)
    for (int32_t x = 0; x < reference.low.width; ++x)
      for (int c = 0; c < 4; ++c) {
        const int ours = result.Data()[(int64_t{y} * reference.low.width + x) * 4 + c];
        const int low = stored(reference.low.At(x, y)[c]), high = stored(reference.high.At(x, y)[c]);
        const int steps = std::max({low - ours, ours - high, 0});
        if (steps > worst.steps) worst = {steps, x, y};
      }
  return worst;
}

TEST_F(BlurReference, EverySettingLiesWithinAStepOfTheKernelAtEveryPixel) {
  const auto picture = Pattern(61, 37);
  const TPicture source = PictureOf(*picture);
  auto texture = Source(*picture, tfRGBA8ub4);
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, texture.get());
  int within = 0;
  const std::vector<TSetting> table = SettingsTable();
  for (const TSetting& s : table) {
    Apply(*blur, s);
    ASSERT_TRUE(WaitIdle(*blur));
    const auto result = ReadBack(*blur);
    ASSERT_TRUE(result->ConvertTo(tfRGBA8ub4));
    const TWorst worst = Compare(*result, Reference(source, s));
    within += worst.steps <= 1;
    EXPECT_LE(worst.steps, 1) << Describe(s) << " at " << worst.x << ", " << worst.y;
  }
  EXPECT_EQ(within, static_cast<int>(table.size()));
}

}  // namespace
}  // namespace blur_reference_test
}  // namespace tsq
