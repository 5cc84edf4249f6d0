#include "items/area_average_pass.h"

#include <cmath>
#include <memory>

#include "foundation/exception.h"
#include "gl/gl_loader.h"
#include "gl/shader_program.h"
#include "render/context_objects.h"
#include "render/render_helpers.h"

namespace tsq {
namespace {

// Texel t spans [t, t + 1); a pixel's rectangle spans [lo, hi) in texels. A tap between the
// centres of texels t and t + 1, at the fraction b / (a + b) of the way, gives them the weights
// a and b once it is weighed by a + b; a pair past the rectangle's end weighs nothing.
// The level is read by its number: the taps' coordinates jump from tap to tap, so the level
// the driver would pick from their differences means nothing.
constexpr const char* kAreaAverageFragment = R"(#version 120
#extension GL_ARB_shader_texture_lod : require
uniform sampler2D uSource;
uniform float uLevel;
uniform vec2 uSourceSize;  // of the level
uniform vec2 uTexelSize;  // 1 / uSourceSize
uniform vec2 uTargetSize;
uniform int uPairsX;
uniform int uPairsY;

float Coverage(float texel, float lo, float hi) {
  return clamp(min(texel + 1.0, hi) - max(texel, lo), 0.0, 1.0);
}

// The tap on the pair of texels from `texel` on an axis whose texels are `texelSize` apart in
// texture coordinates: its coordinate and its weight.
vec2 PairTap(float texel, float lo, float hi, float texelSize) {
  float a = Coverage(texel, lo, hi);
  float b = Coverage(texel + 1.0, lo, hi);
  float weight = a + b;
  return vec2((texel + 0.5 + b / max(weight, 1e-6)) * texelSize, weight);
}

void main() {
  vec2 cell = floor(gl_FragCoord.xy);
  vec2 lo = cell * uSourceSize / uTargetSize;
  vec2 hi = (cell + 1.0) * uSourceSize / uTargetSize;
  vec2 first = floor(lo);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int j = 0; j < uPairsY; ++j) {
    vec2 y = PairTap(first.y + 2.0 * float(j), lo.y, hi.y, uTexelSize.y);
    if (y.t <= 0.0) break;
    for (int i = 0; i < uPairsX; ++i) {
      vec2 x = PairTap(first.x + 2.0 * float(i), lo.x, hi.x, uTexelSize.x);
      if (x.t <= 0.0) break;
      sum += texture2DLod(uSource, vec2(x.s, y.s), uLevel) * (x.t * y.t);
      total += x.t * y.t;
    }
  }
  gl_FragColor = sum / total;
}
)";

GLuint NewClampedSampler(GLenum minFilter) {
  GLuint sampler = 0;
  gl::glGenSamplers(1, &sampler);
  gl::glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
  gl::glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return sampler;
}

// The program and the samplers that read the source linearly within a level, with clamped
// edges, made once per context and freed with it (render/context_objects.h). Compiling (and
// llvmpipe's first draw, which translates the shader) would cost more than the pass itself.
struct TAreaAverageTools {
  std::unique_ptr<TglcShaderProgram> program;
  // Level 0 through a filter without mipmaps, so that a texture whose further levels are
  // missing still counts as complete; a deeper level as minified from that level's own texels.
  GLuint levelZeroSampler = 0, mipmapSampler = 0;

  TAreaAverageTools() {
    program = std::make_unique<TglcShaderProgram>();
    auto fragment = std::make_unique<TglcShaderObject>(GL_FRAGMENT_SHADER);
    fragment->SetCode(kAreaAverageFragment);
    program->Add(std::move(fragment));
    program->Compile();
    if (!program->Linked())
      throw Exception("the preview's reduction shader does not link: " + program->LinkLog());
    levelZeroSampler = NewClampedSampler(GL_LINEAR);
    mipmapSampler = NewClampedSampler(GL_LINEAR_MIPMAP_NEAREST);
  }
  ~TAreaAverageTools() {
    gl::glDeleteSamplers(1, &levelZeroSampler);
    gl::glDeleteSamplers(1, &mipmapSampler);
  }
  TAreaAverageTools(const TAreaAverageTools&) = delete;
  TAreaAverageTools& operator=(const TAreaAverageTools&) = delete;
};

// The most texel pairs one axis of a pixel's rectangle can touch: its length rounded up, plus
// one texel when it starts inside a texel.
GLint PairsPerAxis(int32_t source, int32_t target) {
  const auto texels = static_cast<int32_t>(std::ceil(static_cast<double>(source) / target)) + 1;
  return (texels + 1) / 2;
}

}  // namespace

void DrawAreaAverage(TContextObjects& objects, const TSourceLevel& source, int32_t targetWidth,
                     int32_t targetHeight) {
  TAreaAverageTools& tools = objects.Get<TAreaAverageTools>();
  BeginUnitOrtho();
  gl::glBindTexture(GL_TEXTURE_2D, source.texture);
  gl::glBindSampler(0, source.level == 0 ? tools.levelZeroSampler : tools.mipmapSampler);
  tools.program->Enable();
  tools.program->Uniform1i("uSource", 0);
  tools.program->Uniform1f("uLevel", static_cast<GLfloat>(source.level));
  tools.program->Uniform2f("uSourceSize", static_cast<GLfloat>(source.width), static_cast<GLfloat>(source.height));
  tools.program->Uniform2f("uTexelSize", 1.0f / static_cast<GLfloat>(source.width),
                           1.0f / static_cast<GLfloat>(source.height));
  tools.program->Uniform2f("uTargetSize", static_cast<GLfloat>(targetWidth), static_cast<GLfloat>(targetHeight));
  tools.program->Uniform1i("uPairsX", PairsPerAxis(source.width, targetWidth));
  tools.program->Uniform1i("uPairsY", PairsPerAxis(source.height, targetHeight));
  RenderScreenQuad();
  tools.program->Disable();
  gl::glBindSampler(0, 0);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  EndUnitOrtho();
}

}  // namespace tsq
