/*
 * Keeps a list of attachments in step with a GL framebuffer object. Adding or deleting a buffer
 * changes the list, connects or disconnects the buffer in GL through Connect, and then recomputes
 * the draw and read buffers from the list. These steps bind the framebuffer themselves and finish
 * with framebuffer 0 bound, so changes to attachments belong outside a Bind and Unbind pair. Bind
 * also checks completeness, and saves the viewport on GL's attribute stack when asked.
 */
#include "gl/frame_buffer_object.h"

#include <string>

#include "foundation/logger.h"
#include "gl/gl_loader.h"

namespace tsq {

namespace {

// Relies on the sixteen colour attachment enums being consecutive; depth and stencil attachments
// fall outside the range.
bool IsColorAttachment(GLenum attachment) {
  return attachment >= GL_COLOR_ATTACHMENT0 && attachment <= GL_COLOR_ATTACHMENT15;
}

const char* FramebufferStatusName(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
    default: return "unknown status";
  }
}

}  // namespace

TglcFrameBufferObject::TglcFrameBufferObject(bool ownBuffers) : ownsBuffers_(ownBuffers) {
  gl::glGenFramebuffers(1, &id_);
}

TglcFrameBufferObject::TglcFrameBufferObject(bool ownBuffers, int32_t width, int32_t height)
    : ownsBuffers_(ownBuffers), width_(width), height_(height) {
  // Raised before a GL name exists, since no destructor would run to free it.
  if (width < 1 || height < 1) throw EglcFrameBufferObject("invalid width or height");
  gl::glGenFramebuffers(1, &id_);
}

TglcFrameBufferObject::~TglcFrameBufferObject() {
  // Cleared by hand so that the owned buffers go before the framebuffer name; left to the member's
  // destructor, they would go after it. Both steps need a current context.
  attachments_.clear();  // frees the owned buffers
  gl::glDeleteFramebuffers(1, &id_);
}

const TglcFrameBufferObject::TglcAttachmentContainer& TglcFrameBufferObject::Container(int32_t index) const {
  if (index < 0 || index >= GetBufferCount())
    throw EglcFrameBufferObject("Index out of Bounds: " + std::to_string(index));
  return *attachments_[static_cast<size_t>(index)];
}

// Both checks come before the container is made, so after either exception the caller still owns
// the buffer.
void TglcFrameBufferObject::AddBuffer(TglcBuffer* buffer, GLenum attachment, bool ownsBuffer) {
  if (buffer == nullptr) throw EglcFrameBufferObject("invalid buffer");
  if (!IsAttachmentFree(attachment)) throw EglcFrameBufferObject("attachment already assigned");
  attachments_.push_back(std::make_unique<TglcAttachmentContainer>(buffer, attachment, ownsBuffers_ && ownsBuffer));
  // Depends on the framebuffer's ownership alone: a buffer added with ownsBuffer false is sized
  // here too, while later SetSize calls pass it by.
  if (ownsBuffers_) buffer->SetSize(width_, height_);
  Attach(GetBufferCount() - 1);
  UpdateDrawBuffers();
}

int32_t TglcFrameBufferObject::RemoveBuffer(TglcBuffer* buffer) {
  const int32_t index = IndexOfBuffer(buffer);
  if (index >= 0) DeleteBuffer(index);
  return index;
}

void TglcFrameBufferObject::DeleteBuffer(int32_t index) {
  // Called only for its range check, so that a bad index raises before any GL state changes.
  Container(index);
  // Must precede the erase: Connect reads the container, and erasing it may free the buffer whose
  // kind is needed. The erase also moves later buffers down, so with three buffers, deleting index
  // 0 turns index 2 into 1.
  Detach(index);
  attachments_.erase(attachments_.begin() + index);
  UpdateDrawBuffers();
}

TglcBuffer* TglcFrameBufferObject::GetBuffer(int32_t index) const { return Container(index).Buffer; }

GLenum TglcFrameBufferObject::GetAttachment(int32_t index) const { return Container(index).Attachment; }

int32_t TglcFrameBufferObject::IndexOfBuffer(const TglcBuffer* buffer) const {
  for (int32_t i = 0; i < GetBufferCount(); ++i)
    if (attachments_[static_cast<size_t>(i)]->Buffer == buffer) return i;
  return -1;
}

bool TglcFrameBufferObject::IsAttachmentFree(GLenum attachment) const {
  for (const auto& container : attachments_)
    if (container->Attachment == attachment) return false;
  return true;
}

void TglcFrameBufferObject::SetSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1) throw EglcFrameBufferObject("invalid width or height");
  width_ = width;
  height_ = height;
  // A framebuffer that does not own its buffers only notes the size, which Bind then uses for the
  // viewport.
  if (!ownsBuffers_) return;
  for (const auto& container : attachments_)
    if (container->OwnsBuffer) container->Buffer->SetSize(width_, height_);
}

void TglcFrameBufferObject::Bind(bool setViewport) {
  gl::glBindFramebuffer(GL_FRAMEBUFFER, id_);
  // The status query looks at the bound framebuffer, so this has to follow the bind.
  ReportIncompleteness();
  if (!setViewport) return;
  // Pushes one entry that Unbind(true) pops. An unpaired call would leave the stack one entry off
  // and restore the wrong viewport later.
  gl::glPushAttrib(GL_VIEWPORT_BIT);
  gl::glViewport(0, 0, width_, height_);
}

void TglcFrameBufferObject::Unbind(bool resetViewport) {
  if (resetViewport) gl::glPopAttrib();
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// An incomplete framebuffer draws nothing, and every draw call leaves
// GL_INVALID_FRAMEBUFFER_OPERATION for the next checked call to report far from its cause. The
// status is logged once for each time the framebuffer turns incomplete.
void TglcFrameBufferObject::ReportIncompleteness() {
  const GLenum status = gl::glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Only a repeat of the same status is silent. Going from incomplete attachment to unsupported
  // logs twice, and becoming complete resets the memory, so the next failure is logged even if it
  // is the same one.
  if (status == GL_FRAMEBUFFER_COMPLETE || status == loggedStatus_) {
    if (status == GL_FRAMEBUFFER_COMPLETE) loggedStatus_ = 0;
    return;
  }
  loggedStatus_ = status;
  Logger().Log(TutlLogLevel::llWarning, this, "framebuffer %d is incomplete, nothing is drawn into it: %s (0x%.4x)",
               id_, FramebufferStatusName(status), status);
}

void TglcFrameBufferObject::Attach(int32_t index) { Connect(index, true); }

void TglcFrameBufferObject::Detach(int32_t index) { Connect(index, false); }

void TglcFrameBufferObject::Connect(int32_t index, bool attach) {
  const TglcAttachmentContainer& container = Container(index);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, id_);
  // Kind decides which static_cast is valid, so a new buffer class must report the kind of the
  // class it really is.
  if (container.Buffer->Kind() == TglcBufferKind::bkTextureBuffer) {
    // Name 0 is GL's way of detaching, which lets one routine serve both directions.
    const GLuint name = attach ? static_cast<TglcTextureBuffer*>(container.Buffer)->ID() : 0;
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, container.Attachment, GL_TEXTURE_2D, name, 0);
  } else {
    const GLuint name = attach ? static_cast<TglcRenderBuffer*>(container.Buffer)->ID() : 0;
    gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, container.Attachment, GL_RENDERBUFFER, name);
  }
  Unbind(false);
}

void TglcFrameBufferObject::UpdateDrawBuffers() {
  // After the last buffer is removed, the draw and read settings stay as they were until another
  // buffer is added.
  if (attachments_.empty()) return;
  gl::glBindFramebuffer(GL_FRAMEBUFFER, id_);
  std::vector<GLenum> colors;
  for (const auto& container : attachments_)
    if (IsColorAttachment(container->Attachment)) colors.push_back(container->Attachment);
  // With depth alone, both are set to GL_NONE, since a draw or read buffer that names an absent
  // colour attachment can make the framebuffer incomplete.
  if (colors.empty()) {
    gl::glReadBuffer(GL_NONE);
    gl::glDrawBuffer(GL_NONE);
  } else {
    // Position in this list decides which shader output goes where. If GL_COLOR_ATTACHMENT1 is
    // added before GL_COLOR_ATTACHMENT0, output 0 writes to attachment 1.
    gl::glDrawBuffers(static_cast<GLsizei>(colors.size()), colors.data());
    // With a framebuffer bound only one of its colour attachments can be read; GL_BACK or
    // GL_FRONT would fail and leave an error for the next checked call to trip over.
    gl::glReadBuffer(colors.front());
  }
  Unbind(false);
}

}  // namespace tsq
