#include "items/shader.h"

namespace tsq {

TShader::TShader(IShaderOwner* aOwner) : TglcShaderProgram(&ShaderLogCallback), owner_(aOwner) {}

}  // namespace tsq
