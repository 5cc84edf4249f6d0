#pragma once
// The buffers a framebuffer object renders into: a texture (whose name other contexts sample) or
// a render buffer. Every size change reallocates the storage; the old contents are gone, the GL
// name stays. All calls need a current context.
#include <cstdint>
#include <optional>

#include "foundation/exception.h"
#include "gl/gl_function_pointer.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EglcRenderBuffer, Exception);
TSQ_DECLARE_EXCEPTION(EglcTextureBuffer, Exception);

// How a framebuffer attaches a buffer.
enum class TglcBufferKind : int32_t { bkRenderBuffer = 0, bkTextureBuffer = 1 };

class TglcBuffer {
public:
  virtual ~TglcBuffer() = default;
  TglcBuffer(const TglcBuffer&) = delete;
  TglcBuffer& operator=(const TglcBuffer&) = delete;

  TglcBufferKind Kind() const { return kind_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The base only stores the size.
  virtual void SetSize(int32_t width, int32_t height);

protected:
  explicit TglcBuffer(TglcBufferKind kind) : kind_(kind) {}

private:
  TglcBufferKind kind_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class TglcTextureBuffer : public TglcBuffer {
public:
  // A 64 by 64 texture with clamped edges and linear filtering; format is the pixel format of
  // the storage call, internalFormat the texture's own.
  TglcTextureBuffer(GLenum format, GLenum internalFormat);
  // Of that size from the start, so that its storage is allocated once (a framebuffer of the
  // same size that takes it leaves it as it is). With withMipmaps its storage is made for the
  // whole chain of levels and it filters through them; without, for level 0 alone, which it
  // samples whatever filter is set later. EglcTextureBuffer for a size below 1.
  TglcTextureBuffer(GLenum format, GLenum internalFormat, int32_t width, int32_t height, bool withMipmaps);
  ~TglcTextureBuffer() override;

  // EglcTextureBuffer for a size below 1; the current size makes no GL call; EOpenGL when the
  // storage cannot be allocated (the new size is stored by then).
  void SetSize(int32_t width, int32_t height) override;
  void Bind(bool enableTextureTarget);
  void Unbind(bool disableTextureTarget);

  GLuint ID() const { return id_; }
  GLenum Format() const { return format_; }
  GLenum InternalFormat() const { return internalFormat_; }
  bool Border() const { return border_; }

private:
  // No level range given: GL's own, as a texture buffer of the first kind has it.
  TglcTextureBuffer(GLenum format, GLenum internalFormat, int32_t width, int32_t height,
                    std::optional<bool> withMipmaps);
  void UpdateStorage();

  GLuint id_ = 0;
  GLenum format_;
  GLenum internalFormat_;
  bool border_ = false;
};

class TglcRenderBuffer : public TglcBuffer {
public:
  // A 64 by 64 render buffer with storage of format (GL_DEPTH_COMPONENT24, GL_RGBA8, ...).
  explicit TglcRenderBuffer(GLenum format);
  ~TglcRenderBuffer() override;

  // EglcRenderBuffer for a size below 1; otherwise as for the texture buffer.
  void SetSize(int32_t width, int32_t height) override;
  void Bind();
  void Unbind();

  GLuint ID() const { return id_; }
  GLenum Format() const { return format_; }

private:
  void UpdateStorage();

  GLuint id_ = 0;
  GLenum format_;
};

}  // namespace tsq
