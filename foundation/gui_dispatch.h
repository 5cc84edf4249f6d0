#pragma once
// Calls into the GUI thread from other threads. Worker threads (the background renderer, mesh
// imports) must not touch widgets, so they hand such work to the GUI thread: Synchronize waits
// for it, Queue does not. Model code only sees IGuiDispatcher: the widget kit installs its own
// dispatcher when it opens, and model tests install a TPumpedGuiDispatcher
// (foundation/pumped_gui_dispatcher.h) and run the GUI side themselves, without a toolkit.
#include <functional>

namespace tsq {

using TGuiJob = std::function<void()>;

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
  // GUI thread: runs once what waits for this thread now (the jobs handed over, and a toolkit's
  // pending events), then returns. A GUI thread that waits for a worker calls it between its
  // waits, so that a worker waiting for a synchronised job can go on.
  virtual void ProcessPending() = 0;
};

// The process-wide dispatcher: one a test installed, else the standard one (the widget kit's,
// once it is open), else one that refuses every job, since no thread runs them yet.
IGuiDispatcher& GuiDispatcher();
// Installs dispatcher in place of the standard one (nullptr: the standard one again); returns
// the one in use before.
IGuiDispatcher* SetGuiDispatcher(IGuiDispatcher* dispatcher);
// The widget kit's dispatcher, installed when the kit marks its GUI thread.
void SetStandardGuiDispatcher(IGuiDispatcher* dispatcher);

}  // namespace tsq
