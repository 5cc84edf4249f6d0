#include "kit/gui_dispatch.h"

#include <glib.h>

#include <atomic>
#include <chrono>

#include "kit/application.h"
#include "kit/callback_guard.h"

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

// Shared by the caller, who may wait for it, and the queue that runs it.
struct TGuiDispatchJob {
  TGuiJob job;
  bool synchronous = false;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr error;
  bool taken = false;  // GUI thread: no longer counted as pending

  // Runs the job; a synchronous job keeps its exception for the waiting caller.
  void Run() {
    std::exception_ptr caught;
    try {
      job();
    } catch (...) {
      caught = std::current_exception();
    }
    job = nullptr;  // release what the job captured on the GUI thread
    if (synchronous) {
      std::lock_guard lock(mutex);
      error = std::move(caught);
      done = true;
      finished.notify_all();
    } else if (caught) {
      std::rethrow_exception(caught);
    }
  }

  // The caller takes the exception out of the job and so holds its only reference. An
  // exception_ptr counts references inside libstdc++, where ThreadSanitizer cannot see them; had
  // the GUI thread, dropping the job, freed the exception, that would look unordered with the
  // caller's reading of it.
  void WaitAndRethrow() {
    std::unique_lock lock(mutex);
    finished.wait(lock, [this] { return done; });
    if (std::exception_ptr taken = std::move(error)) std::rethrow_exception(taken);
  }
};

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

std::shared_ptr<TJob> MakeJob(TGuiJob job, bool synchronous) {
  auto j = std::make_shared<TJob>();
  j->job = std::move(job);
  j->synchronous = synchronous;
  return j;
}

gboolean RunPostedJob(gpointer data) {
  AcquireOnGuiThread(data);
  auto& job = *static_cast<std::shared_ptr<TJob>*>(data);
  TakeFromPending(*job);
  GuardCallback([&] { job->Run(); });
  // A job's result (a new texture, a finished update) is something idle handlers draw.
  Application().WakeIdle();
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

TGtkGuiDispatcher gtkDispatcher;
std::atomic<IGuiDispatcher*> currentDispatcher{nullptr};

}  // namespace

IGuiDispatcher& GuiDispatcher() {
  IGuiDispatcher* d = currentDispatcher.load(std::memory_order_acquire);
  return d ? *d : gtkDispatcher;
}

IGuiDispatcher* SetGuiDispatcher(IGuiDispatcher* dispatcher) {
  IGuiDispatcher* previous = currentDispatcher.exchange(dispatcher, std::memory_order_acq_rel);
  return previous ? previous : &gtkDispatcher;
}

void TGtkGuiDispatcher::Synchronize(TGuiJob job) {
  if (IsMainThread()) {
    job();
    return;
  }
  auto j = MakeJob(std::move(job), true);
  Post(j);
  j->WaitAndRethrow();
}

void TGtkGuiDispatcher::Queue(TGuiJob job) { Post(MakeJob(std::move(job), false)); }

bool TGtkGuiDispatcher::HasPendingJobs() const { return pendingPosted.load(std::memory_order_acquire) > 0; }

TPumpedGuiDispatcher::TPumpedGuiDispatcher() : guiThread_(GetCurrentThreadId()) {}

TPumpedGuiDispatcher::~TPumpedGuiDispatcher() = default;

void TPumpedGuiDispatcher::Synchronize(TGuiJob job) {
  if (GetCurrentThreadId() == guiThread_) {
    job();
    return;
  }
  auto j = MakeJob(std::move(job), true);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(j);
  }
  arrived_.notify_all();
  j->WaitAndRethrow();
}

void TPumpedGuiDispatcher::Queue(TGuiJob job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(MakeJob(std::move(job), false));
  }
  arrived_.notify_all();
}

std::shared_ptr<TGuiDispatchJob> TPumpedGuiDispatcher::TakeJob() {
  std::lock_guard lock(mutex_);
  if (jobs_.empty()) return nullptr;
  auto j = std::move(jobs_.front());
  jobs_.pop_front();
  return j;
}

size_t TPumpedGuiDispatcher::Pump() {
  size_t count = 0;
  while (auto j = TakeJob()) {
    ++count;
    j->Run();
  }
  return count;
}

bool TPumpedGuiDispatcher::WaitForJob(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !jobs_.empty(); });
}

size_t TPumpedGuiDispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace tsq
