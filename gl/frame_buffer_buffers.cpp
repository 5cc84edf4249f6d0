/*
 * Allocates and resizes the GL storage behind textures and render buffers. Both classes follow one
 * path: the constructor makes the GL name, then SetSize checks the size, stores it in the base and
 * has UpdateStorage reallocate and check for a GL error. Binding goes through the context's shared
 * binding points, and each operation here ends with 0 bound, not with what was bound before.
 */
#include "gl/frame_buffer_buffers.h"

#include <optional>

#include "gl/gl_error.h"
#include "gl/gl_loader.h"

namespace tsq {

void TglcBuffer::SetSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

// An empty optional means that GL_TEXTURE_MAX_LEVEL is not touched, which differs from passing
// false.
TglcTextureBuffer::TglcTextureBuffer(GLenum format, GLenum internalFormat)
    : TglcTextureBuffer(format, internalFormat, 64, 64, std::nullopt) {}

TglcTextureBuffer::TglcTextureBuffer(GLenum format, GLenum internalFormat, int32_t width, int32_t height,
                                     bool withMipmaps)
    : TglcTextureBuffer(format, internalFormat, width, height, std::optional<bool>(withMipmaps)) {}

// Mesa sizes a texture's storage for the levels that its filter and level range ask for when
// level 0 is first given: both are set before it is.
TglcTextureBuffer::TglcTextureBuffer(GLenum format, GLenum internalFormat, int32_t width, int32_t height,
                                     std::optional<bool> withMipmaps)
    : TglcBuffer(TglcBufferKind::bkTextureBuffer), format_(format), internalFormat_(internalFormat) {
  // Checked before glGenTextures, so a bad size raises without leaving a texture name behind.
  if (width < 1 || height < 1) throw EglcTextureBuffer("invalid width or height");
  const bool mipmaps = withMipmaps.value_or(false);
  gl::glGenTextures(1, &id_);
  Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  // Tests whether a choice was given, not whether it is true: false sets the last level to 0, true
  // sets 1000, which is GL's own default.
  if (withMipmaps) gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
  Unbind(false);
  try {
    // The stored size is still 0 by 0 here, so a valid size always differs from it and the first
    // allocation is never skipped.
    SetSize(width, height);
  } catch (...) {
    gl::glDeleteTextures(1, &id_);  // no destructor runs for an object that was never made
    throw;
  }
}

TglcTextureBuffer::~TglcTextureBuffer() { gl::glDeleteTextures(1, &id_); }

void TglcTextureBuffer::SetSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1) throw EglcTextureBuffer("invalid width or height");
  if (width == Width() && height == Height()) return;
  TglcBuffer::SetSize(width, height);
  UpdateStorage();
}

void TglcTextureBuffer::UpdateStorage() {
  gl::glGetError();  // an earlier, unrelated error is not this call's
  Bind(false);
  // The null pointer reserves storage without uploading, so the contents are undefined until
  // something is drawn or loaded.
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat_), Width(), Height(), border_ ? 1 : 0, format_,
                   GL_UNSIGNED_BYTE, nullptr);
  // Unbinding comes before the check, because CheckGLError may raise and would otherwise leave the
  // texture bound.
  Unbind(false);
  CheckGLError();
}

void TglcTextureBuffer::Bind(bool enableTextureTarget) {
  if (enableTextureTarget) gl::glEnable(GL_TEXTURE_2D);
  // Affects only the texture unit that is active at the time.
  gl::glBindTexture(GL_TEXTURE_2D, id_);
}

void TglcTextureBuffer::Unbind(bool disableTextureTarget) {
  if (disableTextureTarget) gl::glDisable(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
}

TglcRenderBuffer::TglcRenderBuffer(GLenum format) : TglcBuffer(TglcBufferKind::bkRenderBuffer), format_(format) {
  gl::glGenRenderbuffers(1, &id_);
  try {
    SetSize(64, 64);
  } catch (...) {
    gl::glDeleteRenderbuffers(1, &id_);  // no destructor runs for an object that was never made
    throw;
  }
}

TglcRenderBuffer::~TglcRenderBuffer() { gl::glDeleteRenderbuffers(1, &id_); }

void TglcRenderBuffer::SetSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1) throw EglcRenderBuffer("invalid width or height");
  if (width == Width() && height == Height()) return;
  TglcBuffer::SetSize(width, height);
  UpdateStorage();
}

// Same order as for the texture: clear the old error, allocate, unbind, and only then check.
void TglcRenderBuffer::UpdateStorage() {
  gl::glGetError();  // an earlier, unrelated error is not this call's
  Bind();
  gl::glRenderbufferStorage(GL_RENDERBUFFER, format_, Width(), Height());
  Unbind();
  CheckGLError();
}

void TglcRenderBuffer::Bind() { gl::glBindRenderbuffer(GL_RENDERBUFFER, id_); }

void TglcRenderBuffer::Unbind() { gl::glBindRenderbuffer(GL_RENDERBUFFER, 0); }

}  // namespace tsq
