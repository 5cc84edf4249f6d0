#pragma once
// The blend modes the preview offers, each a pair of glBlendFunc factors.
#include "foundation/enum_helper.h"
#include "gl/gl_function_pointer.h"  // GL types and constants

namespace tsq {

enum class TglcBlendMode { bmNone, bmAlphaBlend, bmAdditiveAlphaBlend, bmAdditiveBlend };
// The preview lists the modes by these names.
TSQ_ENUM_NAMES(TglcBlendMode, "bmNone", "bmAlphaBlend", "bmAdditiveAlphaBlend", "bmAdditiveBlend");

struct TglcBlendFactors {
  GLenum source;
  GLenum destination;
};

TglcBlendFactors BlendModeFactors(TglcBlendMode mode);

// Sets the mode's factors with glBlendFunc. Blending itself is not enabled here: the caller does.
void ApplyBlendMode(TglcBlendMode mode);

}  // namespace tsq
