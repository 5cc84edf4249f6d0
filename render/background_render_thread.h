#pragma once
// The render thread: builds its own GL context, sharing the preview window's objects, on a
// hidden form, then drains the background renderer's queue until it is told to stop.
//
// The context is built in a hand-over with the GUI thread, because the shared context must not
// be current anywhere while the sharing one is made: the render thread queues a step for the GUI
// thread that deactivates the shared context and signals "ready", then waits for "built".
#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <memory>

#include "foundation/event.h"

namespace tsq {

class TBackgroundRenderer;
class TForm;
class TglcContext;

class TBackgroundRenderThread {
public:
  // GUI thread. The thread starts running once construction is complete; its context is made
  // here but built on the thread itself.
  TBackgroundRenderThread(TBackgroundRenderer& renderer, TglcContext* sharedContext);
  // Terminates the thread and waits for it to end, running pending GUI-thread work meanwhile: a
  // job still running may end with a synchronised call into the GUI thread. Then frees the
  // thread's context and hidden form.
  ~TBackgroundRenderThread();
  TBackgroundRenderThread(const TBackgroundRenderThread&) = delete;
  TBackgroundRenderThread& operator=(const TBackgroundRenderThread&) = delete;

  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

  // Set once the thread has made its context and learnt its limits, or has ended without.
  TEvent& ContextSettled() { return contextSettled_; }

private:
  struct THandshake;

  static void* ThreadMain(void* self);
  void Execute();
  // Hands over and builds the own context; false when told to stop before the hand-over.
  bool BuildOwnContext();
  void ReleaseOnThread();
  static void ShareContext(THandshake& handshake);

  TBackgroundRenderer& renderer_;
  std::unique_ptr<TForm> hiddenForm_;
  std::unique_ptr<TglcContext> context_;
  TglcContext* sharedContext_;
  const pid_t guiThread_;  // kernel thread id of the thread that made this one
  std::atomic<bool> terminated_{false};
  TEvent contextSettled_;
  TEvent finished_;  // set as the thread's last step
  pthread_t thread_{};
};

}  // namespace tsq
