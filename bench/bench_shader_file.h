#pragma once
// A program built from one of the program's own shader files, for the raw GL baselines: the
// same loader and generated code as the items' programs, so both sides run the same fragment
// program. The shader-file properties keep their defaults; the baseline sets the uniforms itself.
#include <memory>
#include <string>

#include "foundation/exception.h"
#include "bench_gl.h"
#include "gl/gl_loader.h"
#include "item_bench_world.h"
#include "items/item_shader_loader.h"
#include "items/shader.h"
#include "items/shader_owner.h"

namespace tsq::bench {

class TBenchShaderFileProgram : private IShaderOwner {
public:
  TBenchShaderFileProgram(const std::string& fileName, const std::string& classPrefix) : shader_(this) {
    TItemBenchWorld::Get();  // the data archive
    TBenchGL::Context();
    ShaderLoader().LoadShader(shader_, fileName, classPrefix);
    GLint linked = 0;
    gl::glGetProgramiv(shader_.ID(), GL_LINK_STATUS, &linked);
    if (!linked) throw Exception(fileName + " does not link");
  }

  GLuint ID() const { return shader_.ID(); }
  GLint Location(const char* name) const {
    const GLint location = gl::glGetUniformLocation(shader_.ID(), name);
    if (location < 0) throw Exception(std::string("no uniform ") + name);
    return location;
  }

private:
  void ApplyShaderProperties(TengShaderGenerator&) override {}
  void ApplyUniforms() override {}

  TShader shader_;
};

}  // namespace tsq::bench
