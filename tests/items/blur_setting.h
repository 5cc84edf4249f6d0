#pragma once
// One setting of the blur item, as the blur tests tabulate them, and how it is described and set.
#include <string>

#include "foundation/enum_helper.h"
#include "items/blur_generator.h"

namespace tsq::test {

struct TBlurSetting {
  TBlurType type;
  float radius, stepSize, variance, valueExp;
};

inline std::string Describe(const TBlurSetting& s) {
  return TutlEnumHelper<TBlurType>::ToString(s.type) + " radius " + std::to_string(s.radius) + " step " +
         std::to_string(s.stepSize) + " variance " + std::to_string(s.variance) + " exponent " +
         std::to_string(s.valueExp);
}

inline void Apply(TBlurGenerator& blur, const TBlurSetting& s) {
  blur.SetBlurType(s.type);
  blur.SetRadius(s.radius);
  blur.SetStepSize(s.stepSize);
  blur.SetVariance(s.variance);
  blur.SetValueExp(s.valueExp);
}

}  // namespace tsq::test
