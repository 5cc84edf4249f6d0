#pragma once
// A GL buffer object holding vertex or index data. It belongs to the context (and thread) that
// created it, or to any context sharing objects with it.
#include "gl/gl_function_pointer.h"  // GL types and constants

#include <cstdint>

#include "foundation/exception.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EglcArrayBuffer, Exception);

class TglcArrayBuffer {
public:
  // Raises EglcArrayBuffer when the context has neither vertex buffer objects nor GL 2.0, and
  // EOpenGL when GL refuses the new name.
  explicit TglcArrayBuffer(GLenum target);
  ~TglcArrayBuffer();
  TglcArrayBuffer(const TglcArrayBuffer&) = delete;
  TglcArrayBuffer& operator=(const TglcArrayBuffer&) = delete;

  // Replaces the storage with dataCount elements of dataSize bytes each; the buffer stays bound.
  // The counts and the usage are kept even when GL refuses the upload.
  void BufferData(std::int32_t dataCount, std::int32_t dataSize, GLenum usage, const void* data);
  // Maps the buffer currently bound to the target (the caller binds first). An empty buffer gives
  // nullptr without touching GL.
  void* MapBuffer(GLenum access);
  void UnmapBuffer();
  void Bind();
  void Unbind();

  GLuint ID() const noexcept { return id_; }
  GLenum Target() const noexcept { return target_; }
  GLenum Usage() const noexcept { return usage_; }
  std::int32_t DataCount() const noexcept { return dataCount_; }
  std::int32_t DataSize() const noexcept { return dataSize_; }

private:
  GLuint id_ = 0;
  GLenum target_;
  GLenum usage_ = 0;
  std::int32_t dataCount_ = 0;
  std::int32_t dataSize_ = 0;
};

}  // namespace tsq
