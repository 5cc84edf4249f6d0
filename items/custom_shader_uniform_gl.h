#pragma once
// Hands one user uniform value to GL: the setter of its type with count 1 on the value area.
#include "gl/gl_function_pointer.h"
#include "items/custom_shader_uniform_value.h"

namespace tsq {

enum class TUniformCall {
  ucSet,      // the setter of the type was called
  ucNothing,  // integer matrices: GL has none, so nothing is called and nothing is wrong
  ucInvalid,  // no setter can take the value: utUnknown, or a double setter the driver lacks
};

// Render thread, with the program in use. Doubles need OpenGL 4.0 or GL_ARB_gpu_shader_fp64;
// without them, or without the entry point, the value is invalid and nothing is called.
TUniformCall CallUniformGL(GLint location, const TUniformValue& value);

}  // namespace tsq
