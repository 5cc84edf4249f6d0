#include "items/blur_fetches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gl/gl_function_pointer.h"

namespace tsq {
namespace {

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

struct TRead {
  double offset, weight;  // offset in taps
};

// Taps 2i - 1 and 2i, one texel apart, as one read between them that the linear filter weighs
// as both; an odd last tap stays alone.
std::vector<TRead> Paired(const std::vector<TRead>& taps) {
  std::vector<TRead> reads;
  for (size_t i = 0; i < taps.size(); i += 2) {
    if (i + 1 == taps.size()) {
      reads.push_back(taps[i]);
      continue;
    }
    const double weight = taps[i].weight + taps[i + 1].weight;
    const double offset = weight > 0 ? taps[i].offset + taps[i + 1].weight / weight : taps[i].offset;
    reads.push_back({offset, weight});
  }
  return reads;
}

}  // namespace

TBlurFetches BlurFetches(const TBlurKernel& kernel, bool pairsAllowed) {
  TBlurFetches fetches;
  const TTapSpacing spacing = SpacingOf(kernel);
  if (spacing.taps == 0) return fetches;
  std::vector<TRead> reads;
  double total = TapWeight(kernel, 0);
  for (int32_t i = 1; i <= spacing.taps; ++i) {
    const double weight = TapWeight(kernel, double(i) * spacing.step);
    reads.push_back({double(i), weight});
    total += 2 * weight;
  }
  // Reads in multiples of uShift, the step the user set: the widened step is a multiple of it.
  const double perTap = double(spacing.step) / kernel.stepSize;
  if (pairsAllowed && kernel.valueExp == 1 && spacing.step == 1) reads = Paired(reads);
  while (!reads.empty() && reads.back().weight == 0) reads.pop_back();
  fetches.centreWeight = static_cast<float>(TapWeight(kernel, 0) / total);
  fetches.count = static_cast<int32_t>(reads.size());
  for (size_t i = 0; i < reads.size(); ++i) {
    fetches.offsetWeight[2 * i] = static_cast<float>(reads[i].offset * perTap);
    fetches.offsetWeight[2 * i + 1] = static_cast<float>(reads[i].weight / total);
  }
  return fetches;
}

bool LinearPairsAllowed(uint32_t minFilter, uint32_t magFilter, uint32_t wrap) {
  const bool linearMin = minFilter == GL_LINEAR || minFilter == GL_LINEAR_MIPMAP_NEAREST || minFilter == GL_LINEAR_MIPMAP_LINEAR;
  return linearMin && magFilter == GL_LINEAR && wrap != GL_CLAMP;
}

}  // namespace tsq
