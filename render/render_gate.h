#pragma once
// Keeps the GUI thread's frames from waiting for the render thread's GL work.
//
// With Mesa's software driver the drawing of every context is done by one set of rasteriser
// threads, in the order it was handed over. On the GUI thread a buffer swap, a read-back, or a
// draw from a texture that a job is writing therefore waits until all the render thread's work
// handed over before it is done, which for a large texture takes seconds; only issuing commands
// does not wait. So the render thread holds the gate while a job does GL work and puts a fence
// behind that work when it lets go; the GUI thread draws a frame only when it gets the gate at
// once and the last fence has signalled, and keeps the gate until its frame is out, so that no
// job hands new work over in between. A job may wait for a frame (a few milliseconds); a frame
// never waits for a job.
#include <mutex>

#include "gl/gl_function_pointer.h"  // GL types

namespace tsq {

class TRenderGate {
public:
  TRenderGate() = default;
  ~TRenderGate() = default;
  TRenderGate(const TRenderGate&) = delete;
  TRenderGate& operator=(const TRenderGate&) = delete;

  // Render thread: GL work of a job begins; waits while the GUI thread draws a frame.
  void EnterJob();
  // Render thread: fences the job's GL work so far, hands it to the driver (so that the other
  // context sees its results) and opens the gate. False when the gate was not entered.
  bool LeaveJob();

  // GUI thread, with a context of the share group current: true when a frame drawn now waits
  // for no GL work of the render thread; the gate is then the frame's until EndFrame. Never
  // waits itself.
  bool TryBeginFrame();
  void EndFrame();

  // Render thread, before its context goes.
  void FreeFence();

private:
  void ReplaceFence(GLsync fence);

  std::mutex mutex_;
  GLsync lastFence_ = nullptr;  // behind the last job's work; guarded by mutex_
  bool entered_ = false;        // render thread only
};

// GUI thread: the gate for one frame, taken if it can be taken at once.
class TGuiFrameGate {
public:
  // No gate (no render thread yet) holds nothing back.
  explicit TGuiFrameGate(TRenderGate* gate)
      : gate_(gate && gate->TryBeginFrame() ? gate : nullptr), open_(!gate || gate_) {}
  ~TGuiFrameGate() {
    if (gate_) gate_->EndFrame();
  }
  TGuiFrameGate(const TGuiFrameGate&) = delete;
  TGuiFrameGate& operator=(const TGuiFrameGate&) = delete;

  // Whether the frame may be drawn now.
  bool Open() const { return open_; }

private:
  TRenderGate* const gate_;
  const bool open_;
};

}  // namespace tsq
