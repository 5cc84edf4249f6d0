#pragma once
// A framebuffer object with its attachments: which buffer sits at which attachment point, who
// owns it, their common size, binding with an optional viewport, and the draw buffers. 64 by 64
// and without attachments when made. Binding it for drawing logs an incomplete one. Framebuffers are not shared
// between contexts; the textures of their buffers are.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "gl/frame_buffer_buffers.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EglcFrameBufferObject, Exception);

class TglcFrameBufferObject {
public:
  // One attachment; frees its buffer when it owns it.
  class TglcAttachmentContainer {
  public:
    TglcAttachmentContainer(TglcBuffer* buffer, GLenum attachment, bool ownsBuffer)
        : Buffer(buffer), Attachment(attachment), OwnsBuffer(ownsBuffer) {}
    ~TglcAttachmentContainer() {
      if (OwnsBuffer) delete Buffer;
    }
    TglcAttachmentContainer(const TglcAttachmentContainer&) = delete;
    TglcAttachmentContainer& operator=(const TglcAttachmentContainer&) = delete;

    TglcBuffer* const Buffer;
    const GLenum Attachment;
    const bool OwnsBuffer;
  };

  explicit TglcFrameBufferObject(bool ownBuffers = true);
  // Of that size from the start: a buffer added gets its storage once, at the size it is used.
  // EglcFrameBufferObject for a size below 1.
  TglcFrameBufferObject(bool ownBuffers, int32_t width, int32_t height);
  ~TglcFrameBufferObject();
  TglcFrameBufferObject(const TglcFrameBufferObject&) = delete;
  TglcFrameBufferObject& operator=(const TglcFrameBufferObject&) = delete;

  // Attaches buffer at attachment. The framebuffer takes the buffer over when it owns its
  // buffers and ownsBuffer; an owning framebuffer also gives the buffer its size. Raises
  // EglcFrameBufferObject for no buffer or a used attachment point (the buffer is then not taken).
  void AddBuffer(TglcBuffer* buffer, GLenum attachment, bool ownsBuffer);
  // The index the buffer had, -1 (and nothing happens) when it is not attached.
  int32_t RemoveBuffer(TglcBuffer* buffer);
  void DeleteBuffer(int32_t index);
  int32_t GetBufferCount() const { return static_cast<int32_t>(attachments_.size()); }
  TglcBuffer* GetBuffer(int32_t index) const;
  GLenum GetAttachment(int32_t index) const;
  int32_t IndexOfBuffer(const TglcBuffer* buffer) const;
  bool IsAttachmentFree(GLenum attachment) const;

  // Stores the size and gives it to every owned buffer.
  void SetSize(int32_t width, int32_t height);
  // With setViewport the viewport is saved and set to the framebuffer's size; pair Bind(true)
  // with Unbind(true). Unbind leaves framebuffer 0 bound. An incomplete framebuffer is logged
  // as a warning once each time it turns incomplete.
  void Bind(bool setViewport);
  void Unbind(bool resetViewport);

  void Attach(int32_t index);
  void Detach(int32_t index);
  // Draws into every colour attachment, in the order of adding, and reads from the first one.
  void UpdateDrawBuffers();

  GLuint ID() const { return id_; }
  bool OwnsBuffers() const { return ownsBuffers_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

private:
  const TglcAttachmentContainer& Container(int32_t index) const;
  void Connect(int32_t index, bool attach);
  void ReportIncompleteness();

  GLuint id_ = 0;
  bool ownsBuffers_;
  int32_t width_ = 64;
  int32_t height_ = 64;
  GLenum loggedStatus_ = 0;  // the incomplete status logged last; 0 while complete
  std::vector<std::unique_ptr<TglcAttachmentContainer>> attachments_;
};

// Unbinds a framebuffer bound with Bind(true) at the end of the scope, also when drawing raised.
class TglcUnbindFrameBufferAtEnd {
public:
  explicit TglcUnbindFrameBufferAtEnd(TglcFrameBufferObject& frameBuffer) : frameBuffer_(frameBuffer) {}
  ~TglcUnbindFrameBufferAtEnd() { frameBuffer_.Unbind(true); }
  TglcUnbindFrameBufferAtEnd(const TglcUnbindFrameBufferAtEnd&) = delete;
  TglcUnbindFrameBufferAtEnd& operator=(const TglcUnbindFrameBufferAtEnd&) = delete;

private:
  TglcFrameBufferObject& frameBuffer_;
};

}  // namespace tsq
