#include "render/background_render_thread.h"

#include <unistd.h>

#include "foundation/background_priority.h"
#include "foundation/event.h"
#include "foundation/exception.h"
#include "foundation/gui_dispatch.h"
#include "foundation/logger.h"
#include "gl/context.h"
#include "render/background_renderer.h"
#include "render/render_limits.h"
#include "kit/form.h"

namespace tsq {
namespace {

constexpr std::size_t kStackSize = 4 * 1024 * 1024;
constexpr std::uint32_t kQueueWaitMs = 100;
// How often the render thread looks for a terminate while it waits for the GUI thread.
constexpr std::uint32_t kReadyPollMs = 100;
// How often shut-down runs the GUI-thread work of jobs that are still running.
constexpr std::uint32_t kShutdownPollMs = 5;

}  // namespace

// Shared by both threads, so that it lives until the later of the two is done with it.
struct TBackgroundRenderThread::THandshake {
  TglcContext* sharedContext;
  TEvent ready;  // the GUI thread released the shared context
  TEvent built;  // the render thread is done with the hand-over, built or not
};

TBackgroundRenderThread::TBackgroundRenderThread(TBackgroundRenderer& renderer,
                                                 TglcContext* sharedContext)
    : renderer_(renderer), sharedContext_(sharedContext), guiThread_(gettid()) {
  hiddenForm_ = std::make_unique<TForm>();
  hiddenForm_->SetVisible(false);
  hiddenForm_->RealizeHandle();
  context_ = TglcContext::GetPlatformClass().Create(
      hiddenForm_.get(), TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0), sharedContext);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackSize);
  const int error = pthread_create(&thread_, &attributes, &ThreadMain, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw Exception("unable to start the background render thread");
}

TBackgroundRenderThread::~TBackgroundRenderThread() {
  Terminate();
  // Joining at once would deadlock with a job that waits for the GUI thread; those calls are
  // run here until the thread has ended.
  while (finished_.WaitFor(kShutdownPollMs) != TWaitResult::wrSignaled) GuiDispatcher().ProcessPending();
  pthread_join(thread_, nullptr);
  // The surface of the context is a GTK object: it goes here, on the GUI thread.
  context_.reset();
  hiddenForm_.reset();
}

void* TBackgroundRenderThread::ThreadMain(void* self) {
  static_cast<TBackgroundRenderThread*>(self)->Execute();
  return nullptr;
}

void TBackgroundRenderThread::Execute() {
  try {
    if (BuildOwnContext()) {
      // Asked here, once: later the render thread may be busy for seconds with a job.
      LearnRenderLimits();
      // The driver's threads exist now that its contexts are made.
      LowerAllButGuiThread(guiThread_);
      contextSettled_.SetEvent();
      renderer_.CreateQuadBuffer();
      while (!Terminated()) renderer_.ProcessMessages(kQueueWaitMs);
    }
  } catch (const std::exception& e) {
    Logger().ErrorException(this, "unable to create background renderer", &e);
  } catch (...) {
    Logger().ErrorException(this, "unable to create background renderer", nullptr);
  }
  ReleaseOnThread();
  contextSettled_.SetEvent();
  finished_.SetEvent();
}

bool TBackgroundRenderThread::BuildOwnContext() {
  auto handshake = std::make_shared<THandshake>();
  handshake->sharedContext = sharedContext_;
  // Whatever happens below, the GUI thread must not be left waiting for "built".
  struct TSignalBuilt {
    THandshake& handshake;
    ~TSignalBuilt() { handshake.built.SetEvent(); }
  } signalBuilt{*handshake};

  GuiDispatcher().Queue([handshake] { ShareContext(*handshake); });
  for (;;) {
    const TWaitResult result = handshake->ready.WaitFor(kReadyPollMs);
    if (result == TWaitResult::wrSignaled) break;
    if (result != TWaitResult::wrTimeout)
      throw Exception("error while waiting: deaktivate shared context");
    // At program end the GUI thread may never come to the hand-over.
    if (Terminated()) return false;
  }
  context_->BuildContext();
  return true;
}

// Runs on the GUI thread, queued by the render thread.
void TBackgroundRenderThread::ShareContext(THandshake& handshake) {
  // A render thread that already gave up needs no hand-over, and its shared context may be gone.
  if (handshake.built.IsSet()) return;
  TglcContext* shared = handshake.sharedContext;
  const bool wasActive = shared && shared->IsActive();
  if (wasActive) shared->Deactivate();
  handshake.ready.SetEvent();
  const TWaitResult result = handshake.built.WaitFor(INFINITE);
  if (wasActive) shared->Activate();
  if (result != TWaitResult::wrSignaled && result != TWaitResult::wrAbandoned)
    throw Exception("error while waiting: create background context");
}

void TBackgroundRenderThread::ReleaseOnThread() {
  try {
    renderer_.ContextObjects().Free();
    renderer_.FreeQuadBuffer();
    renderer_.Gate().FreeFence();
    context_->CloseContext();
  } catch (const std::exception& e) {
    Logger().ErrorException(this, "unable to release the background renderer", &e);
  } catch (...) {
    Logger().ErrorException(this, "unable to release the background renderer", nullptr);
  }
}

}  // namespace tsq
