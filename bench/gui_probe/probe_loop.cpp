/*
 * Turns waiting for the program into running its main loop: RunLoopUntil iterates the default GLib
 * context on the calling thread and tests a condition between iterations, and the settling
 * functions pass it conditions on items, pending releases and preview frames. The gap watch and
 * the zooming user are timers on the same context, so their callbacks run only while something
 * iterates it.
 */
#include "probe_loop.h"

#include <glib.h>
#include <sys/resource.h>

#include <algorithm>

#include "foundation/exception.h"
#include "items/item_2d.h"
#include "items/item_list.h"
#include "items/item_release.h"
#include "ui/render_form.h"
#include "ui/renderer.h"

namespace tsq::bench {

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void RunLoopUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::minutes(5);
  while (!done()) {
    if (Clock::now() > deadline) throw Exception("the program did not get there in time");
    // Blocks until a source is ready, so the deadline above is looked at only after something has
    // woken the loop.
    g_main_context_iteration(nullptr, TRUE);
  }
}

void RunLoopFor(double ms) {
  bool over = false;
  g_timeout_add(
      static_cast<guint>(ms),
      [](gpointer over) -> gboolean {
        *static_cast<bool*>(over) = true;
        return G_SOURCE_REMOVE;
      },
      &over);
  RunLoopUntil([&] { return over; });
}

bool Settled(const TItem2D& item) { return item.Status() == isNormal && item.UpdateCount() == 0; }

bool AllSettled() {
  if (PendingItemReleaseCount() > 0) return false;
  for (int32_t i = 0; i < ItemList().GetCount(); ++i)
    if (auto* item = dynamic_cast<const TItem2D*>(ItemList().GetItem(i)); item && !Settled(*item)) return false;
  return true;
}

namespace {

// Counts the preview window's frames.
class TFrameCounter {
public:
  TFrameCounter() {
    RenderForm->SetOnFrameDrawn([this] { ++frames_; });
  }
  // The callback captures this, so it must be cleared before the counter is gone.
  ~TFrameCounter() { RenderForm->SetOnFrameDrawn(nullptr); }
  int Frames() const { return frames_; }

private:
  int frames_ = 0;
};

}  // namespace

void SettleShown(const TItem2D& item) {
  TFrameCounter counter;
  int framesWhenSettled = -1;
  RunLoopUntil([&] {
    if (!Settled(item)) return false;
    // Frames drawn up to now may show an older result: with 7 counted at the first settled check,
    // the wait ends at 8 or more, once no frame is pending.
    if (framesWhenSettled < 0) framesWhenSettled = counter.Frames();
    return !RenderForm->FramePending() && counter.Frames() > framesWhenSettled;
  });
}

void SettleWindow() {
  RunLoopUntil([] { return !RenderForm->FramePending(); });
  RunLoopFor(200);
}

double SettleStartUp() {
  TGapWatch watch;
  RunLoopUntil([] { return !RenderForm->DrawVariantsPending(); });
  return watch.LongestMs();
}

TGapWatch::TGapWatch() { source_ = g_timeout_add(1, &TGapWatch::Tick, this); }

TGapWatch::~TGapWatch() { g_source_remove(source_); }

// Takes in the gap still open: with 3 ms as the longest so far and the last tick 40 ms ago, the
// answer is 40.
double TGapWatch::LongestMs() const { return std::max(longestMs_, MsSince(last_)); }

int TGapWatch::Tick(void* data) {
  auto* self = static_cast<TGapWatch*>(data);
  self->longestMs_ = std::max(self->longestMs_, MsSince(self->last_));
  self->last_ = Clock::now();
  return G_SOURCE_CONTINUE;
}

TZoomingUser::TZoomingUser() { source_ = g_timeout_add(100, &TZoomingUser::Step, this); }

TZoomingUser::~TZoomingUser() { g_source_remove(source_); }

int TZoomingUser::Step(void* data) {
  auto* self = static_cast<TZoomingUser*>(data);
  if (TRenderer* renderer = RenderForm->Renderer()) renderer->MouseWheel(self->in_ ? 120.0f : -120.0f);
  self->in_ = !self->in_;
  return G_SOURCE_CONTINUE;
}

}  // namespace tsq::bench
