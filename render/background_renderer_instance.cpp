// The process's one background renderer and its render thread, declared in
// background_renderer.h: started on first use, stopped at the program's end.
#include <memory>

#include "foundation/logger.h"
#include "foundation/wait_serving_gui.h"
#include "render/background_render_thread.h"
#include "render/background_renderer.h"

namespace tsq {
namespace {

// Apart from the instance and without a destructor: the preview window lets go of its context
// when it is freed, which at program end may come after the instance is gone.
constinit TglcContext* shareContext = nullptr;

struct TRendererInstance {
  std::unique_ptr<TBackgroundRenderer> renderer;
  std::unique_ptr<TBackgroundRenderThread> thread;
};

TRendererInstance& Instance() {
  static TRendererInstance instance;
  return instance;
}

}  // namespace

void SetBackgroundRendererShareContext(TglcContext* context) { shareContext = context; }

TBackgroundRenderer& BackgroundRenderer() {
  TRendererInstance& instance = Instance();
  if (!instance.renderer) {
    // The renderer exists before its thread starts, so that the thread's jobs find it here.
    instance.renderer = std::make_unique<TBackgroundRenderer>();
    try {
      instance.thread =
          std::make_unique<TBackgroundRenderThread>(*instance.renderer, shareContext);
    } catch (const std::exception& e) {
      // Like a start that fails on the thread: jobs stay queued and their senders time out.
      Logger().ErrorException(instance.renderer.get(), "unable to create background renderer", &e);
    }
  }
  return *instance.renderer;
}

TRenderGate* BackgroundRenderGate() {
  TBackgroundRenderer* renderer = Instance().renderer.get();
  return renderer ? &renderer->Gate() : nullptr;
}

std::uint64_t BackgroundRenderProgress() {
  TBackgroundRenderer* renderer = Instance().renderer.get();
  return renderer ? renderer->Progress() : 0;
}

void WaitForRenderContext() {
  BackgroundRenderer();
  if (TBackgroundRenderThread* thread = Instance().thread.get()) WaitServingGui(thread->ContextSettled());
}

void ShutdownBackgroundRenderer() {
  TRendererInstance& instance = Instance();
  instance.thread.reset();
  instance.renderer.reset();
}

}  // namespace tsq
