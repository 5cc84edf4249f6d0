#pragma once
// The raw GL side of the item benchmarks: textures with a framebuffer to draw into, the unit quad
// with fixed-function texture coordinates, and a result's preview made the way an item makes
// it: mipmaps, a pass into the preview's size with the texture flipped, and the read-back of
// that picture. Everything runs in the bench context on the calling thread.
#include <cstdint>
#include <vector>

#include "bench_driver.h"
#include "bench_gl.h"
#include "gl/bitmap_data.h"
#include "gl/format_descriptor.h"
#include "gl/gl_loader.h"
#include "items/preview_layout.h"
#include "render/render_helpers.h"

namespace tsq::bench {

struct TRawTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;
};

inline TRawTarget MakeTarget(int width, int height, GLenum internalFormat, GLenum format) {
  TRawTarget target;
  gl::glGenTextures(1, &target.texture);
  gl::glBindTexture(GL_TEXTURE_2D, target.texture);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                   GL_UNSIGNED_BYTE, nullptr);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glGenFramebuffers(1, &target.framebuffer);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return target;
}

// A texture of picture's pixels and format, with its mipmaps, as a texture item holds it.
inline GLuint MakeRawTexture(const TglBitmapData& picture) {
  const auto& descriptor = TglBitmapFormatDescriptor::GetByFormat(picture.Format());
  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(descriptor.glInternalFormat()), picture.GetWidth(),
                   picture.GetHeight(), 0, descriptor.glFormat(), descriptor.glDataFormat(), picture.Data());
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Binds texture on unit 0, sampled through its mipmaps as an item's texture is.
inline void BindSampled(GLuint texture) {
  gl::glEnable(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

inline void UnitQuad() {
  gl::glBegin(GL_QUADS);
  gl::glTexCoord2f(0, 0), gl::glVertex2f(0, 0);
  gl::glTexCoord2f(0, 1), gl::glVertex2f(0, 1);
  gl::glTexCoord2f(1, 1), gl::glVertex2f(1, 1);
  gl::glTexCoord2f(1, 0), gl::glVertex2f(1, 0);
  gl::glEnd();
}

inline void Mipmaps(GLuint texture) {
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
}

// The RGBA8 pixels of a texture's first level.
inline std::vector<uint8_t> ReadRawTexture(GLuint texture, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

// The preview of a result of the given size: its framebuffer and its pixels.
class TRawPreview {
public:
  explicit TRawPreview(int size) {
    const TPreviewLayout layout = ComputePreviewLayout(size, size);
    width_ = layout.Width;
    height_ = layout.Height;
    target_ = MakeTarget(width_, height_, GL_RGB8, GL_RGB);
    pixels_.resize(static_cast<size_t>(width_) * height_ * 3);
  }

  // The texture's mipmaps, then its preview drawn and read back.
  void Run(GLuint texture) {
    Mipmaps(texture);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    gl::glViewport(0, 0, width_, height_);
    ClearColorBuffer();
    BeginUnitOrtho();
    BindSampled(texture);
    gl::glMatrixMode(GL_TEXTURE);
    gl::glPushMatrix();
    gl::glScalef(1, -1, 1);
    UnitQuad();
    gl::glPopMatrix();
    gl::glMatrixMode(GL_MODELVIEW);
    UnbindItemTexture();
    EndUnitOrtho();
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glBindTexture(GL_TEXTURE_2D, target_.texture);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    KeepAlive(pixels_.data());
  }

private:
  TRawTarget target_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace tsq::bench
