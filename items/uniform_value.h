#pragma once
// Settings reach the filters' programs only as finite numbers of moderate size: projects may hold
// any float (NaN, infinities, 1e38), and GLSL defines no result for NaN or for arithmetic that
// overflows. Every formula of the filter shaders is defined for values within the limit.
#include <algorithm>
#include <cmath>

namespace tsq {

constexpr float kUniformValueLimit = 1e6f;

// NaN becomes defaultValue (the setting's neutral value); anything else is held within the limit.
inline float UniformValue(float value, float defaultValue) {
  if (std::isnan(value)) return defaultValue;
  return std::clamp(value, -kUniformValueLimit, kUniformValueLimit);
}

}  // namespace tsq
