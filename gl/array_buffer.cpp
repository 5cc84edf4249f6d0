#include "gl/array_buffer.h"

#include "gl/gl_error.h"
#include "gl/gl_loader.h"

namespace tsq {
namespace {

// The byte size handed to GL. It is computed in 64 bits so that a large upload is not silently
// cut short by a wrapped product; a negative count or size stays negative so that GL rejects it
// instead of reading a wrapped-around amount of the caller's memory.
GLsizeiptr ByteSize(std::int32_t dataCount, std::int32_t dataSize) {
  if (dataCount < 0 || dataSize < 0) return -1;
  return static_cast<GLsizeiptr>(dataCount) * dataSize;
}

}  // namespace

TglcArrayBuffer::TglcArrayBuffer(GLenum target) : target_(target) {
  if (!gl::GL_ARB_vertex_buffer_object && !gl::GL_VERSION_2_0)
    throw EglcArrayBuffer("Create - VertexBuffer: not supported");
  gl::glGetError();
  gl::glGenBuffers(1, &id_);
  CheckGLError();
}

// Without a loaded GL library (a failed start) there is no name left to delete.
TglcArrayBuffer::~TglcArrayBuffer() {
  if (gl::glDeleteBuffers) gl::glDeleteBuffers(1, &id_);
}

void TglcArrayBuffer::BufferData(std::int32_t dataCount, std::int32_t dataSize, GLenum usage,
                                 const void* data) {
  gl::glGetError();
  Bind();
  dataCount_ = dataCount;
  dataSize_ = dataSize;
  usage_ = usage;
  gl::glBufferData(target_, ByteSize(dataCount, dataSize), data, usage);
  CheckGLError();
}

void* TglcArrayBuffer::MapBuffer(GLenum access) {
  gl::glGetError();
  if (static_cast<std::int64_t>(dataCount_) * dataSize_ < 1) return nullptr;
  void* memory = gl::glMapBuffer(target_, access);
  CheckGLError();
  return memory;
}

void TglcArrayBuffer::UnmapBuffer() { gl::glUnmapBuffer(target_); }

void TglcArrayBuffer::Bind() { gl::glBindBuffer(target_, id_); }

void TglcArrayBuffer::Unbind() { gl::glBindBuffer(target_, 0); }

}  // namespace tsq
