#pragma once
// The one-line shader of the chain benchmarks, for the bench item and the raw GL baseline alike:
// the bound texture on unit 0 scaled by a gain. Fixed-function vertex processing supplies the
// texture coordinates.
#include <memory>

#include "foundation/exception.h"
#include "gl/gl_loader.h"
#include "gl/shader_program.h"

namespace tsq::bench {

inline constexpr const char* kBenchPassFragment =
    "uniform sampler2D source; uniform float gain;\n"
    "void main() { gl_FragColor = texture2D(source, gl_TexCoord[0].st) * gain; }\n";

// Needs a current context.
inline std::unique_ptr<TglcShaderProgram> MakeBenchPassProgram() {
  auto program = std::make_unique<TglcShaderProgram>();
  auto fragment = std::make_unique<TglcShaderObject>(GL_FRAGMENT_SHADER);
  fragment->SetCode(kBenchPassFragment);
  program->Add(std::move(fragment));
  program->Compile();
  GLint linked = 0;
  gl::glGetProgramiv(program->ID(), GL_LINK_STATUS, &linked);
  if (!linked) throw Exception("the bench pass shader does not link");
  return program;
}

}  // namespace tsq::bench
