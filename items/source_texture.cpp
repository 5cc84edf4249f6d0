/*
 * Gives a source mipmaps before a draw that may sample it minified, then binds its texture. They
 * are asked for only if the source's filter uses them and, unless the reading is srAnyScale, the
 * source exceeds the viewport.
 */
#include "items/source_texture.h"

#include "gl/gl_loader.h"
#include "items/item_2d.h"
#include "render/render_helpers.h"

namespace tsq {
namespace {

// The viewport stands for the target's size, so it must be set beforehand. One axis is enough: 512
// by 64 over 256 by 256 counts as larger.
bool LargerThanTarget(const TItem2D& source) {
  GLint viewport[4] = {0, 0, 0, 0};
  gl::glGetIntegerv(GL_VIEWPORT, viewport);
  return source.GetWidth() > viewport[2] || source.GetHeight() > viewport[3];
}

bool MayReadMinified(const TItem2D& source, TSourceReading reading) {
  if (!IsMipmapFilter(source.TextureMinFilter())) return false;
  return reading == TSourceReading::srAnyScale || LargerThanTarget(source);
}

}  // namespace

void PrepareSourceSampling(const TItem2D& source, TSourceReading reading) {
  if (source.GetTextureID() == 0 || !MayReadMinified(source, reading)) return;
  // Attaching the source's texture anew binds the source's framebuffer and then none.
  GLint target = 0;
  gl::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  source.AddMipmapsInPlace();
  gl::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

void BindSourceTexture(const TItem2D* source) {
  if (!source) return;
  PrepareSourceSampling(*source, TSourceReading::srOverTarget);
  BindItemTexture(source);
}

}  // namespace tsq
