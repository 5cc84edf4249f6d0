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

void TglcMaterial::BindMaterial(GLenum aFace, const TglcMaterialData& aData) {
  gl::glMaterialfv(aFace, GL_AMBIENT, &aData.Ambient.x);
  gl::glMaterialfv(aFace, GL_DIFFUSE, &aData.Diffuse.x);
  gl::glMaterialfv(aFace, GL_EMISSION, &aData.Emission.x);
  gl::glMaterialfv(aFace, GL_SPECULAR, &aData.Specular.x);
  // NaN is not clamped by std::clamp; it binds as 0, the darkest highlight.
  const float shininess = aData.Shininess >= 0 ? std::min(aData.Shininess, kMaxShininess) : 0.0f;
  gl::glMaterialfv(aFace, GL_SHININESS, &shininess);
}

}  // namespace tsq
