/*
 * Tells by enumerator ranges how a type's value area is read, so TUniformType must keep its groups
 * contiguous.
 */
#include "items/custom_shader_uniform_value.h"

namespace tsq {

TUniformGroup UniformGroupOf(TUniformType type) {
  if (type >= utFloat && type <= utMat4) return TUniformGroup::ugFloat;
  if (type >= utInt && type <= utIMat4) return TUniformGroup::ugInteger;
  if (type >= utDouble && type <= utDMat4) return TUniformGroup::ugDouble;
  return TUniformGroup::ugNone;
}

}  // namespace tsq
