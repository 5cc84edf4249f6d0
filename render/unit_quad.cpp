/*
 * Uploads four corners into a static buffer and draws them as one GL_QUADS primitive, with the
 * same two floats per corner serving as position and texture coordinate.
 */
#include "render/unit_quad.h"

#include "gl/gl_loader.h"

namespace tsq {
namespace {

constexpr float kUnitQuad[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

class TUnbindAtEnd {
public:
  explicit TUnbindAtEnd(TglcArrayBuffer& buffer) : buffer_(buffer) {}
  ~TUnbindAtEnd() { buffer_.Unbind(); }
  TUnbindAtEnd(const TUnbindAtEnd&) = delete;
  TUnbindAtEnd& operator=(const TUnbindAtEnd&) = delete;

private:
  TglcArrayBuffer& buffer_;
};

}  // namespace

std::unique_ptr<TglcArrayBuffer> NewUnitQuadBuffer() {
  auto buffer = std::make_unique<TglcArrayBuffer>(GL_ARRAY_BUFFER);
  buffer->BufferData(4, sizeof(kUnitQuad[0]), GL_STATIC_DRAW, kUnitQuad);
  buffer->Unbind();
  return buffer;
}

void DrawUnitQuad(TglcArrayBuffer& quad) {
  quad.Bind();
  TUnbindAtEnd unbind(quad);
  gl::glEnableClientState(GL_VERTEX_ARRAY);
  // With a buffer bound, the null pointer is offset 0 into it. Stride 0 means tightly packed: 8
  // bytes a corner, so corner 2 starts at byte 16.
  gl::glVertexPointer(2, GL_FLOAT, 0, nullptr);
  gl::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl::glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  gl::glDrawArrays(GL_QUADS, 0, 4);
  gl::glDisableClientState(GL_VERTEX_ARRAY);
  gl::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace tsq
