#include "kit/gtk_gui_dispatcher.h"

#include <glib.h>

#include <atomic>

#include "foundation/gui_dispatch_job.h"
#include "foundation/thread_util.h"
#include "kit/callback_guard.h"
#include "kit/main_loop.h"

#if defined(__SANITIZE_THREAD__)
#define TSQ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TSQ_THREAD_SANITIZER 1
#endif
#endif
#ifdef TSQ_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace tsq {
namespace {

using TJob = TGuiDispatchJob;

// GLib hands a posted job from the posting thread to the GUI thread under its own locks, which
// ThreadSanitizer cannot see. The post releases and the run acquires the job's holder, so that
// what the poster wrote before posting counts as seen by the job, as GLib guarantees. That
// includes the idle source and its callback record, which GLib allocates on the posting thread
// and frees on the GUI thread.
void ReleaseToGuiThread(void* holder) {
#ifdef TSQ_THREAD_SANITIZER
  __tsan_release(holder);
#endif
}

void AcquireOnGuiThread(void* holder) {
#ifdef TSQ_THREAD_SANITIZER
  __tsan_acquire(holder);
#endif
}

// Posted jobs that have not started running yet.
std::atomic<int> pendingPosted{0};

// GUI thread, once per job: when it starts running, or when its source goes without running it.
void TakeFromPending(TJob& job) {
  if (job.taken) return;
  job.taken = true;
  pendingPosted.fetch_sub(1, std::memory_order_acq_rel);
}

gboolean RunPostedJob(gpointer data) {
  AcquireOnGuiThread(data);
  auto& job = *static_cast<std::shared_ptr<TJob>*>(data);
  TakeFromPending(*job);
  GuardCallback([&] { job->Run(); });
  // A job's result (a new texture, a finished update) is something idle handlers draw.
  LoopWorkDone();
  return G_SOURCE_REMOVE;
}

// Also for a job whose source is destroyed without having run.
void DeletePostedJob(gpointer data) {
  AcquireOnGuiThread(data);
  auto* holder = static_cast<std::shared_ptr<TJob>*>(data);
  TakeFromPending(**holder);
  delete holder;
}

// Adds the job to the default main context, which may be done from any thread and wakes the
// loop. Default priority, so that the job does not wait behind redraws. These are the steps of
// g_idle_add_full, so that the release comes after the source is made and before the GUI thread
// can see it.
void Post(std::shared_ptr<TJob> job) {
  auto* holder = new std::shared_ptr<TJob>(std::move(job));
  pendingPosted.fetch_add(1, std::memory_order_acq_rel);
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &RunPostedJob, holder, &DeletePostedJob);
  ReleaseToGuiThread(holder);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace

TGtkGuiDispatcher& StandardGtkGuiDispatcher() {
  static TGtkGuiDispatcher dispatcher;
  return dispatcher;
}

void TGtkGuiDispatcher::Synchronize(TGuiJob job) {
  if (IsMainThread()) {
    job();
    return;
  }
  auto j = TJob::Make(std::move(job), true);
  Post(j);
  j->WaitAndRethrow();
}

void TGtkGuiDispatcher::Queue(TGuiJob job) { Post(TJob::Make(std::move(job), false)); }

bool TGtkGuiDispatcher::HasPendingJobs() const { return pendingPosted.load(std::memory_order_acquire) > 0; }

// The application's message processing (TApplication::ProcessMessages), which needs no
// application object.
void TGtkGuiDispatcher::ProcessPending() {
  HookGdkEvents();
  ProcessPendingEvents();
}

}  // namespace tsq
