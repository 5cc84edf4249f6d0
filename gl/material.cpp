#include "gl/material.h"

#include <algorithm>

#include "gl/gl_loader.h"

namespace tsq {
namespace {

// The range GL accepts for GL_SHININESS.
constexpr float kMaxShininess = 128;

}  // namespace

const TglcMaterialData DefaultMaterialData{
    {0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 50};

void TglcMaterial::BindMaterial(GLenum face, const TglcMaterialData& data) {
  gl::glMaterialfv(face, GL_AMBIENT, &data.Ambient.x);
  gl::glMaterialfv(face, GL_DIFFUSE, &data.Diffuse.x);
  gl::glMaterialfv(face, GL_EMISSION, &data.Emission.x);
  gl::glMaterialfv(face, GL_SPECULAR, &data.Specular.x);
  // NaN is not clamped by std::clamp; it binds as 0, the darkest highlight.
  const float shininess = data.Shininess >= 0 ? std::min(data.Shininess, kMaxShininess) : 0.0f;
  gl::glMaterialfv(face, GL_SHININESS, &shininess);
}

}  // namespace tsq
