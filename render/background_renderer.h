#pragma once
// The process-wide background renderer: the queue of render jobs that the render thread drains
// and the unit quad that item renderers draw with. Every GL job of the 2D items runs on its one
// render thread, whose context shares its objects with the preview window's context.
#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/message_queue.h"
#include "gl/array_buffer.h"
#include "render/context_objects.h"
#include "render/render_gate.h"

namespace tsq {

class TglcContext;

class TBackgroundRenderer {
public:
  TBackgroundRenderer() = default;
  ~TBackgroundRenderer();
  TBackgroundRenderer(const TBackgroundRenderer&) = delete;
  TBackgroundRenderer& operator=(const TBackgroundRenderer&) = delete;

  // Any thread. Jobs run one at a time in posting order.
  void PostMessage(TutlMessagePtr message);
  // Render thread: waits at most timeoutMs for jobs, then runs every queued one. A job that
  // raises is logged; its sender, if waiting, is released all the same.
  void ProcessMessages(std::uint32_t timeoutMs);

  // Render thread: the unit quad (0,0) (0,1) (1,1) (1,0), positions and texture coordinates alike.
  void CreateQuadBuffer();
  void FreeQuadBuffer();
  bool HasQuadBuffer() const { return quadBuffer_.load() != nullptr; }
  // Draws the unit quad as GL_QUADS; nothing before the render thread made the quad. Also used on
  // the GUI thread, whose context shares the buffer.
  void DrawQuad();

  // Held by every job while it does GL work; the GUI thread draws its frames through it.
  TRenderGate& Gate() { return gate_; }

  // Render thread: GL objects of the render thread's context that no item owns (a pass's
  // program and sampler), freed by the thread before its context closes.
  TContextObjects& ContextObjects() { return contextObjects_; }

  // Any thread: grows by one as each job begins and by one as it ends, so that it is odd while a
  // job runs. A waiting sender tells from it a render thread that works from one that does not.
  std::uint64_t Progress() const { return progress_.load(); }

private:
  void HandleRenderMessage(TutlMessage& message);
  template <class Callback>
  void RunJob(Callback& callback);

  TMessageQueue queue_;
  TRenderGate gate_;
  TContextObjects contextObjects_;
  std::atomic<std::uint64_t> progress_{0};
  // Written by the render thread, read by the GUI thread's draws.
  std::atomic<TglcArrayBuffer*> quadBuffer_{nullptr};
};

// The process's one renderer (background_renderer_instance.cpp), and its render thread.

// The context whose objects the render thread's context shares (the preview window's). Set it
// before the first call of BackgroundRenderer.
void SetBackgroundRendererShareContext(TglcContext* context);

// GUI thread on the first call: creates the renderer and starts the render thread.
TBackgroundRenderer& BackgroundRenderer();

// GUI thread: the gate of the running renderer; nullptr while there is none, and then no GL work
// of a render thread can be in the way.
TRenderGate* BackgroundRenderGate();

// GUI thread: the running renderer's Progress; 0 while there is none.
std::uint64_t BackgroundRenderProgress();

// GUI thread: starts the renderer when there is none and returns once its render thread has
// made its context (the limits of render_limits.h are known then) or has failed to; serves
// the GUI events meanwhile, which the hand-over of the context needs. It waits for no job.
void WaitForRenderContext();

// Program end, GUI thread, once no job that matters is left to post: stops and joins the render
// thread and frees the renderer with any jobs still queued. A later BackgroundRenderer starts
// afresh.
void ShutdownBackgroundRenderer();

}  // namespace tsq
