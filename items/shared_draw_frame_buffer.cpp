/*
 * Counts the users of one framebuffer: the first to be constructed makes it, the last to be
 * destroyed frees it. Attach and AttachNothing drop the texture in buffer 0 before going on, so
 * users take turns with a single attachment.
 */
#include "items/shared_draw_frame_buffer.h"

#include <memory>

namespace tsq {
namespace {

// Render thread only.
std::unique_ptr<TglcFrameBufferObject> frameBuffer;
int users = 0;

}  // namespace

TSharedDrawFrameBuffer::TSharedDrawFrameBuffer() {
  // The framebuffer does not own the textures: each stays its item's.
  if (users++ == 0) frameBuffer = std::make_unique<TglcFrameBufferObject>(false);
}

TSharedDrawFrameBuffer::~TSharedDrawFrameBuffer() {
  if (--users == 0) frameBuffer.reset();
}

TglcFrameBufferObject& TSharedDrawFrameBuffer::Frame() const { return *frameBuffer; }

TglcFrameBufferObject& TSharedDrawFrameBuffer::Attach(TglcTextureBuffer& texture) {
  if (!Holds(texture)) {
    if (frameBuffer->GetBufferCount() > 0) frameBuffer->DeleteBuffer(0);
    frameBuffer->AddBuffer(&texture, GL_COLOR_ATTACHMENT0, false);
  }
  // Set also when the texture was attached already, since its size may have changed since the last
  // draw.
  frameBuffer->SetSize(texture.Width(), texture.Height());
  return *frameBuffer;
}

TglcFrameBufferObject& TSharedDrawFrameBuffer::AttachNothing() {
  if (frameBuffer->GetBufferCount() > 0) frameBuffer->DeleteBuffer(0);
  return *frameBuffer;
}

void TSharedDrawFrameBuffer::Detach(TglcTextureBuffer& texture) {
  // Another user may have attached its own texture meanwhile; that one stays.
  if (Holds(texture)) frameBuffer->DeleteBuffer(0);
}

// Compares addresses, so a texture must be detached before it is freed: a later one at the same
// address would pass as attached.
bool TSharedDrawFrameBuffer::Holds(const TglcTextureBuffer& texture) const {
  return frameBuffer->GetBufferCount() > 0 && frameBuffer->GetBuffer(0) == &texture;
}

int TSharedDrawFrameBuffer::Count() { return frameBuffer ? 1 : 0; }

}  // namespace tsq
