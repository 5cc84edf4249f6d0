#pragma once
// The program of an item: a shader program that knows the item it belongs to, so that the item
// shader loader can ask that item for its properties and uniforms. Its compile and link messages
// go to the debug log.
#include <string>

#include "gl/shader_program.h"

namespace tsq {

class IShaderOwner;

class TShader : public TglcShaderProgram {
public:
  explicit TShader(IShaderOwner* owner);

  IShaderOwner* Owner() const { return owner_; }

private:
  IShaderOwner* owner_;
};

// The log event of every TShader: the shader loader's debug log. Defined with the loader
// (item_shader_loader.cpp), whose log it is.
void ShaderLogCallback(const TglcShaderLogSender* sender, const std::string& msg);

}  // namespace tsq
