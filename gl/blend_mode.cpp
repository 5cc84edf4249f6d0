/*
 * Turns a blend mode into a pair of source and destination factors and hands the pair to
 * glBlendFunc.
 */
#include "gl/blend_mode.h"

#include "gl/gl_loader.h"

namespace tsq {

TglcBlendFactors BlendModeFactors(TglcBlendMode mode) {
  switch (mode) {
    case TglcBlendMode::bmNone: return {GL_ONE, GL_ZERO};
    case TglcBlendMode::bmAlphaBlend: return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    case TglcBlendMode::bmAdditiveAlphaBlend: return {GL_SRC_ALPHA, GL_ONE};
    case TglcBlendMode::bmAdditiveBlend: return {GL_ONE, GL_ONE};
  }
  // A number outside the enumeration behaves like bmNone: the source replaces the destination.
  return {GL_ONE, GL_ZERO};
}

void ApplyBlendMode(TglcBlendMode mode) {
  const TglcBlendFactors factors = BlendModeFactors(mode);
  gl::glBlendFunc(factors.source, factors.destination);
}

}  // namespace tsq
