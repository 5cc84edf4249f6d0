#pragma once
// The texture reads of one blur pass, worked out once per setting on the processor instead of in
// every fragment: the weight of the centre and, for each side, where to read (in multiples of the
// pass's "uShift"), how much that read weighs and how far it mixes towards the next texel out.
// The weights are those of the formula that blur.shdr states, normalised over both sides.
#include <array>
#include <cstdint>

#include "items/blur_type.h"

namespace tsq {

struct TBlurKernel {
  TBlurType type = btGaussian;
  float radius = 0, stepSize = 0, variance = 0, valueExp = 1;  // finite, as the program gets them
};

struct TBlurFetches {
  static constexpr int32_t kMaxFetches = 32;  // taps on each side
  // Reads on each side: the taps of exponent 1 gather on whole texels, two at most per tap.
  static constexpr int32_t kMaxReads = 2 * kMaxFetches;
  float centreWeight = 1;
  int32_t count = 0;  // reads on each side
  // (offset, weight, mix, 0) of each read, from the centre out: the program reads at the offset
  // and, for a mix above 0, also one texel further out, and mixes the two by it in full precision.
  std::array<float, 4 * kMaxReads> fetches{};
};

// The kinds of reads a pass takes, each a variant of the program of its own ("Reads"), so that
// no variant carries reads it never takes: every texture read of a pass costs the whole pass.
enum TBlurReads : int32_t {
  // Exponent 1: one read per fetch, weighted and summed (never a mix).
  brPlain = 0,
  // Another exponent, every tap on a whole texel: one read per fetch and its power. Not chosen
  // (BlurReadsOf): a change of step would then rebuild the program.
  brPowers = 1,
  // Another exponent, taps between texels: two reads mixed per fetch, then the power.
  brPowersBetweenTexels = 2,
};

TBlurReads BlurReadsOf(const TBlurKernel& kernel);

// How the pass's texture is sampled at its own size: through a filter the item knows nothing
// of (the taps are read where they lie), or through a linear filter whose taps past an edge
// repeat, mirror or wrap the texture (GL_CLAMP clamps the coordinate instead and mixes in the
// border at the edge), which reads a texel centre exactly and between two texels their mean
// weighted by the filter's own fractions.
enum class TBlurSampling { AsFiltered, Linear };

// With a linear sampling, taps that fall between texels are read at the two texel centres and
// mixed in the program (the filter's fractions are coarse: on a hard edge they would leave more
// than a step of 1/255); with exponent 1 the taps' shares gather on whole texels, and two
// neighbouring texels of small weight become one read between them, which the filter weighs as
// both. The reads fit the variant that BlurReadsOf names for the kernel.
TBlurFetches BlurFetches(const TBlurKernel& kernel, TBlurSampling sampling);

TBlurSampling BlurSamplingOf(uint32_t minFilter, uint32_t magFilter, uint32_t wrap);

// Sets "uCentreWeight", "uFetchCount" and "uFetches" of the program in use.
void ApplyBlurFetches(uint32_t program, const TBlurFetches& fetches);

}  // namespace tsq
