#pragma once
// The one framebuffer that the 2D items draw into on the render thread, each attaching its own
// texture for the draw. Mesa walks every framebuffer of the context whenever a texture that was
// ever drawn into gets new storage, so a framebuffer per item (two, with the preview's) made
// every such call cost the whole project. The framebuffer goes with its last user, on the render
// thread, whose context must be current for every call here.
#include "gl/frame_buffer_object.h"

namespace tsq {

// A user's hold on the shared framebuffer; made and released on the render thread.
class TSharedDrawFrameBuffer {
public:
  TSharedDrawFrameBuffer();
  // Detaches whatever texture of this user is still attached.
  ~TSharedDrawFrameBuffer();
  TSharedDrawFrameBuffer(const TSharedDrawFrameBuffer&) = delete;
  TSharedDrawFrameBuffer& operator=(const TSharedDrawFrameBuffer&) = delete;

  // The framebuffer itself, whatever is attached.
  TglcFrameBufferObject& Frame() const;
  // The framebuffer with texture alone attached at colour attachment 0, sized to it.
  TglcFrameBufferObject& Attach(TglcTextureBuffer& texture);
  // The framebuffer with nothing attached: a draw into it changes no texture.
  TglcFrameBufferObject& AttachNothing();
  // Before texture is freed or gets new storage: the framebuffer lets go of it.
  void Detach(TglcTextureBuffer& texture);
  // Whether texture is the one attached now.
  bool Holds(const TglcTextureBuffer& texture) const;

  // The framebuffers alive (0 or 1), for tests.
  static int Count();
};

}  // namespace tsq
