/*
 * Passes the common log callback to the base and keeps the owner as a plain pointer.
 */
#include "items/shader.h"

namespace tsq {

TShader::TShader(IShaderOwner* owner) : TglcShaderProgram(&ShaderLogCallback), owner_(owner) {}

}  // namespace tsq
