/*
 * Clears the target and covers it with one quad in a unit projection, the source's texture bound
 * just for that draw.
 */
#include "items/source_quad.h"

#include "gl/gl_loader.h"
#include "items/item_2d.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"

namespace tsq {

void RenderSourceQuad(const TItem2D* source) {
  if (source) RenderProgramQuad(source);
}

void RenderProgramQuad(const TItem2D* source) {
  BeginUnitOrtho();
  ClearColorBuffer();
  // White leaves the texture's colours unchanged where they are multiplied by the vertex colour.
  gl::glColor4f(1, 1, 1, 1);
  gl::glDisable(GL_DEPTH_TEST);
  BindSourceTexture(source);
  RenderScreenQuad();
  UnbindItemTexture();
  EndUnitOrtho();
}

}  // namespace tsq
