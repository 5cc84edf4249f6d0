#pragma once
// The texture reads of one blur pass, worked out once per setting on the processor instead of in
// every fragment: the weight of the centre and, for each side, where to read (in multiples of the
// pass's "uShift") and how much that read weighs. The weights are those of the formula that
// blur.shdr states, normalised over both sides.
#include <array>
#include <cstdint>

#include "items/blur_type.h"

namespace tsq {

struct TBlurKernel {
  TBlurType type = btGaussian;
  float radius = 0, stepSize = 0, variance = 0, valueExp = 1;  // finite, as the program gets them
};

struct TBlurFetches {
  static constexpr int32_t kMaxFetches = 32;
  float centreWeight = 1;
  int32_t count = 0;                                // reads on each side
  std::array<float, 2 * kMaxFetches> offsetWeight{};  // (offset, weight) of each read, from the centre out
};

// The reads of a pass over a texture sampled at its own size. With pairsAllowed (a linear filter
// whose taps past an edge repeat, mirror or wrap the texture, and exponent 1), two neighbouring
// taps a texel apart become one read between them, which the linear filter weighs as the two taps.
TBlurFetches BlurFetches(const TBlurKernel& kernel, bool pairsAllowed);

// Whether a texture sampled with these settings gives a read between two texels the mean of
// both taps: a linear filter at its own size, and a wrap that treats each texel past the edge
// alike (GL_CLAMP clamps the coordinate instead and mixes in the border at the edge).
bool LinearPairsAllowed(uint32_t minFilter, uint32_t magFilter, uint32_t wrap);

}  // namespace tsq
