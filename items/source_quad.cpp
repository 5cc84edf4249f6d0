#include "items/source_quad.h"

#include "gl/gl_loader.h"
#include "items/item_2d.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"

namespace tsq {

void RenderSourceQuad(const TItem2D* aSource) {
  if (aSource) RenderProgramQuad(aSource);
}

void RenderProgramQuad(const TItem2D* aSource) {
  BeginUnitOrtho();
  ClearColorBuffer();
  gl::glColor4f(1, 1, 1, 1);
  gl::glDisable(GL_DEPTH_TEST);
  BindSourceTexture(aSource);
  RenderScreenQuad();
  UnbindItemTexture();
  EndUnitOrtho();
}

}  // namespace tsq
