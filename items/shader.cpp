#include "items/shader.h"

#include "items/item_shader_loader.h"

namespace tsq {

TShader::TShader(IShaderOwner* aOwner) : TglcShaderProgram(&ShaderLogCallback), owner_(aOwner) {}

void ShaderLogCallback(const TglcShaderLogSender* aSender, const std::string& aMsg) {
  ShaderLoader().LogShaderMessage(aSender, aMsg);
}

}  // namespace tsq
