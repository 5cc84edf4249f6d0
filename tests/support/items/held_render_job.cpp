/*
 * Stops one matching job on the render thread by waiting on a condition variable inside the
 * render-job work hook. The constructor installs the hook, Hold runs in it, and Release sets a
 * flag under the mutex that ends the wait. The atomics let another thread poll how far the hold
 * has come without taking the lock.
 */
#include "tests/support/items/held_render_job.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "foundation/gui_dispatch.h"
#include "gl/gl_loader.h"
#include "render/render_job_hook.h"

namespace tsq::test {
namespace {

// Long enough for any GUI step a test takes meanwhile; a hold that lasts it means a deadlock.
constexpr auto kGrace = std::chrono::seconds(30);

}  // namespace

struct THeldRenderJob::TState {
  TState(std::string job, const TItem2D* item) : job(std::move(job)), item(item) {}

  void Hold(TRenderJobPoster worked, const char* name) {
    // The exchange comes last, so only a job that passes both filters uses up the single hold;
    // later matches run on.
    if ((item && worked != item) || job != name || held.exchange(true)) return;
    heldItem.store(worked);
    gl::glFinish();  // what the job drew is in its texture now
    std::function<void()> action;
    {
      std::unique_lock lock(mutex);
      holding.store(true);
      action = onHold;
    }
    if (action) GuiDispatcher().Queue(std::move(action));
    std::unique_lock lock(mutex);
    // A Release that came before the hold has left the flag set, so the wait returns at once and
    // gaveUp stays false.
    if (!releasedSignal.wait_for(lock, kGrace, [this] { return released; })) gaveUp.store(true);
    holding.store(false);
  }

  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    releasedSignal.notify_all();
  }

  const std::string job;
  const TItem2D* const item;
  std::mutex mutex;
  std::condition_variable releasedSignal;
  bool released = false;
  std::function<void()> onHold;  // guarded by mutex
  std::atomic<TRenderJobPoster> heldItem{nullptr};
  std::atomic<bool> held{false}, holding{false}, gaveUp{false};
};

THeldRenderJob::THeldRenderJob(std::string job, const TItem2D* item)
    : state_(std::make_shared<TState>(std::move(job), item)) {
  previous_ = SetRenderJobWorkHook([state = state_](TRenderJobPoster worked, const char* name) { state->Hold(worked, name); });
}

THeldRenderJob::~THeldRenderJob() {
  // Comes before the hook is put back: a job still in the hold shares the state and would
  // otherwise wait out the grace.
  Release();
  SetRenderJobWorkHook(std::move(previous_));
}

void THeldRenderJob::SetOnHold(std::function<void()> guiAction) {
  std::lock_guard lock(state_->mutex);
  state_->onHold = std::move(guiAction);
}

bool THeldRenderJob::Holding() const { return state_->holding.load(); }
bool THeldRenderJob::GaveUp() const { return state_->gaveUp.load(); }
TRenderJobPoster THeldRenderJob::HeldItem() const { return state_->heldItem.load(); }
void THeldRenderJob::Release() { state_->Release(); }

}  // namespace tsq::test
