#include "render/render_gate.h"

#include "gl/gl_loader.h"

namespace tsq {

void TRenderGate::EnterJob() {
  mutex_.lock();
  entered_ = true;
}

bool TRenderGate::LeaveJob() {
  if (!entered_) return false;
  entered_ = false;
  if (gl::glFenceSync) ReplaceFence(gl::glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  if (gl::glFlush) gl::glFlush();
  mutex_.unlock();
  return true;
}

void TRenderGate::ReplaceFence(GLsync fence) {
  if (lastFence_ && gl::glDeleteSync) gl::glDeleteSync(lastFence_);
  lastFence_ = fence;
}

bool TRenderGate::TryBeginFrame() {
  if (!mutex_.try_lock()) return false;
  if (lastFence_ && gl::glClientWaitSync) {
    // A zero timeout only asks; it never waits. A fence the driver does not know any more
    // (WAIT_FAILED) holds nothing back.
    if (gl::glClientWaitSync(lastFence_, 0, 0) == GL_TIMEOUT_EXPIRED) {
      mutex_.unlock();
      return false;
    }
    ReplaceFence(nullptr);
  }
  return true;
}

void TRenderGate::EndFrame() { mutex_.unlock(); }

void TRenderGate::FreeFence() {
  std::lock_guard lock(mutex_);
  ReplaceFence(nullptr);
}

}  // namespace tsq
