#include "items/blur_fetches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gl/gl_function_pointer.h"
#include "gl/gl_loader.h"

namespace tsq {
namespace {

// A read between two texels through the linear filter keeps its result in 8 bits: on a hard
// edge it may miss by half a step of 1/255 (its fraction is exact, placed on the filter's own
// step of 1/256). Pairs are made only among taps whose weights add up to at most this share of
// the pass (both sides), so that all of them together move a pixel by at most a quarter of a
// step; the heavy taps near the centre stay exact reads. Pairing every tap would miss the
// kernel by two steps on noise after both passes.
constexpr double kPairedWeightBudget = 0.5;

// The step between taps and how many lie on each side, in single precision as the program
// once worked them out per fragment: beyond 32 taps the step widens so that the reach stays.
struct TTapSpacing {
  float step = 0;
  int32_t taps = 0;
};

TTapSpacing SpacingOf(const TBlurKernel& k) {
  TTapSpacing spacing;
  spacing.step = std::max(k.stepSize, k.radius / float(TBlurFetches::kMaxFetches));
  if (k.stepSize > 0 && k.radius > 0)
    spacing.taps = static_cast<int32_t>(
        std::min(std::floor(k.radius / spacing.step + 1.0e-4f), float(TBlurFetches::kMaxFetches)));
  return spacing;
}

double TapWeight(const TBlurKernel& k, double t) {
  switch (k.type) {
    case btAverageCircle:
      return std::sqrt(std::max(double(k.radius) * k.radius - t * t, 0.0));
    case btAverageSquare:
      return 1.0;
    default:
      return std::exp(-t * t / (2.0 * std::max(double(k.variance), 1.0e-6)));
  }
}

// One read on each side: at offset texels, mixed by mix towards the next texel out.
struct TRead {
  double offset, weight, mix;
};

struct TTaps {
  double centre = 0;
  std::vector<TRead> side;  // offsets in texels
};

TTaps TapsOf(const TBlurKernel& kernel, const TTapSpacing& spacing) {
  TTaps taps{TapWeight(kernel, 0), {}};
  for (int32_t i = 1; i <= spacing.taps; ++i) {
    const double offset = double(i) * spacing.step;
    taps.side.push_back({offset, TapWeight(kernel, offset), 0});
  }
  return taps;
}

// Each tap between two texels as a read at the nearer texel's centre that the program mixes
// with the next one out, in full precision.
void SplitBetweenTexels(TTaps& taps) {
  for (TRead& read : taps.side) {
    const double whole = std::floor(read.offset + 1e-6);
    read.mix = std::max(read.offset - whole, 0.0) < 1e-6 ? 0 : read.offset - whole;
    read.offset = whole;
  }
}

// With exponent 1 a mixed tap is two weighted texels: the shares gather on whole texels, the
// centre's too. Each tap touches two texels at most, so the reads always hold them.
bool GatherOnTexels(TTaps& taps) {
  std::vector<double> texels(1, 0.0);
  for (const TRead& read : taps.side) {
    const auto at = static_cast<size_t>(read.offset);
    if (texels.size() < at + 2) texels.resize(at + 2, 0.0);
    texels[at] += read.weight * (1 - read.mix);
    texels[at + 1] += read.weight * read.mix;
  }
  while (texels.size() > 1 && texels.back() == 0) texels.pop_back();
  if (texels.size() - 1 > size_t(TBlurFetches::kMaxReads)) return false;
  taps.centre += 2 * texels[0];
  taps.side.clear();
  for (size_t i = 1; i < texels.size(); ++i) taps.side.push_back({double(i), texels[i], 0});
  return true;
}

// The linear filter of 8-bit textures takes its fraction in steps of 1/256, rounded to the
// nearest: a read placed on such a step gets the very fraction it was placed for, whatever the
// rounding of the coordinate on its way (a float at 8192 texels misses by 1/2000 at most).
constexpr double kFilterFractionSteps = 256;

double OnFilterStep(double fraction) { return std::round(fraction * kFilterFractionSteps) / kFilterFractionSteps; }

// Neighbouring whole texels from the outside in as one read between them, which the linear
// filter weighs as both, while the paired weight stays within the budget.
void PairOutermost(TTaps& taps, double total) {
  std::vector<TRead>& side = taps.side;
  if (side.size() < 2) return;
  for (size_t i = 1; i < side.size(); ++i)
    if (side[i].offset != side[i - 1].offset + 1 || side[i].mix != 0) return;
  double paired = 0;
  size_t end = side.size();
  std::vector<TRead> outer;
  while (end >= 2) {
    const TRead& near = side[end - 2];
    const TRead& far = side[end - 1];
    const double weight = near.weight + far.weight;
    if (paired + 2 * weight / total > kPairedWeightBudget) break;
    paired += 2 * weight / total;
    outer.push_back({weight > 0 ? near.offset + OnFilterStep(far.weight / weight) : near.offset, weight, 0});
    end -= 2;
  }
  side.resize(end);
  side.insert(side.end(), outer.rbegin(), outer.rend());
}

}  // namespace

// By the exponent alone: reach and step stay uniforms that never rebuild the program, so every
// exponent other than 1 takes the variant that mixes (a mix of 0 reads the texel it lies on).
TBlurReads BlurReadsOf(const TBlurKernel& kernel) {
  return kernel.valueExp == 1 ? brPlain : brPowersBetweenTexels;
}

TBlurFetches BlurFetches(const TBlurKernel& kernel, TBlurSampling sampling) {
  TBlurFetches fetches;
  const TTapSpacing spacing = SpacingOf(kernel);
  if (spacing.taps == 0) return fetches;
  TTaps taps = TapsOf(kernel, spacing);
  double total = taps.centre;
  for (const TRead& read : taps.side) total += 2 * read.weight;
  if (sampling == TBlurSampling::Linear) {
    SplitBetweenTexels(taps);
    if (kernel.valueExp == 1 && GatherOnTexels(taps)) PairOutermost(taps, total);
  }
  while (!taps.side.empty() && taps.side.back().weight == 0) taps.side.pop_back();
  fetches.centreWeight = static_cast<float>(taps.centre / total);
  fetches.count = static_cast<int32_t>(taps.side.size());
  // Offsets in multiples of uShift, the step the user set.
  for (size_t i = 0; i < taps.side.size(); ++i) {
    const TRead& read = taps.side[i];
    fetches.fetches[4 * i] = static_cast<float>(read.offset / kernel.stepSize);
    fetches.fetches[4 * i + 1] = static_cast<float>(read.weight / total);
    fetches.fetches[4 * i + 2] = static_cast<float>(read.mix);
  }
  return fetches;
}

TBlurSampling BlurSamplingOf(uint32_t minFilter, uint32_t magFilter, uint32_t wrap) {
  const bool linearMin = minFilter == GL_LINEAR || minFilter == GL_LINEAR_MIPMAP_NEAREST || minFilter == GL_LINEAR_MIPMAP_LINEAR;
  return linearMin && magFilter == GL_LINEAR && wrap != GL_CLAMP ? TBlurSampling::Linear : TBlurSampling::AsFiltered;
}

void ApplyBlurFetches(uint32_t program, const TBlurFetches& fetches) {
  gl::glUniform1f(gl::glGetUniformLocation(program, "uCentreWeight"), fetches.centreWeight);
  gl::glUniform1i(gl::glGetUniformLocation(program, "uFetchCount"), fetches.count);
  const GLint location = gl::glGetUniformLocation(program, "uFetches");
  if (fetches.count > 0 && location >= 0) gl::glUniform4fv(location, fetches.count, fetches.fetches.data());
}

}  // namespace tsq
