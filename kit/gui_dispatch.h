#pragma once
// Calls into the GUI thread from other threads. Worker threads (the background renderer, mesh
// imports) must not touch widgets, so they hand such work to the GUI thread: Synchronize waits
// for it, Queue does not. Model code only sees IGuiDispatcher, so its tests can install a
// TPumpedGuiDispatcher and run the GUI side themselves, without GTK.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>

#include "foundation/thread_util.h"

namespace tsq {

using TGuiJob = std::function<void()>;
// One job on its way to the GUI thread (kit/gui_dispatch.cpp).
struct TGuiDispatchJob;

class IGuiDispatcher {
public:
  virtual ~IGuiDispatcher() = default;
  // Runs job on the GUI thread and returns when it has run; an exception of the job is raised
  // again in the caller. On the GUI thread itself the job runs at once.
  virtual void Synchronize(TGuiJob job) = 0;
  // Hands job to the GUI thread and returns at once. An exception of the job is reported on the
  // GUI thread like that of any other callback.
  virtual void Queue(TGuiJob job) = 0;
  // Any thread: true while a job handed over has not started running; a GUI thread that waits
  // for a worker asks it, since the worker may be waiting for such a job itself.
  virtual bool HasPendingJobs() const = 0;
};

// The process-wide dispatcher: the GTK one unless a test installed another.
IGuiDispatcher& GuiDispatcher();
// Installs dispatcher as the process-wide one (nullptr: the GTK one again); returns the previous.
IGuiDispatcher* SetGuiDispatcher(IGuiDispatcher* dispatcher);

// Runs the jobs from the GLib main loop of the default context, which the GTK main loop and the
// application's message processing iterate. The GUI thread is the one marked by SetMainThreadId.
class TGtkGuiDispatcher : public IGuiDispatcher {
public:
  void Synchronize(TGuiJob job) override;
  void Queue(TGuiJob job) override;
  bool HasPendingJobs() const override;
};

// A dispatcher whose GUI thread is the thread that constructed it and runs the jobs by calling
// Pump; for tests of model code.
class TPumpedGuiDispatcher : public IGuiDispatcher {
public:
  TPumpedGuiDispatcher();
  ~TPumpedGuiDispatcher() override;

  void Synchronize(TGuiJob job) override;
  void Queue(TGuiJob job) override;
  bool HasPendingJobs() const override { return PendingCount() > 0; }

  // Runs the waiting jobs on the calling thread, oldest first, including those added meanwhile;
  // returns how many ran. An exception of a queued job leaves Pump after that job.
  size_t Pump();
  // Waits at most timeoutMs for a job to arrive; true when one is waiting.
  bool WaitForJob(uint32_t timeoutMs);
  size_t PendingCount() const;

private:
  std::shared_ptr<TGuiDispatchJob> TakeJob();

  const TThreadID guiThread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::shared_ptr<TGuiDispatchJob>> jobs_;
};

}  // namespace tsq
