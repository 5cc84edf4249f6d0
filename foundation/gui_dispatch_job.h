#pragma once
// One job on its way to the GUI thread, shared by the caller, who may wait for it, and the
// dispatcher that runs it. Every dispatcher hands its jobs over in this form.
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "foundation/gui_dispatch.h"

namespace tsq {

struct TGuiDispatchJob {
  TGuiJob job;
  bool synchronous = false;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr error;
  bool taken = false;  // GUI thread: no longer counted as pending

  static std::shared_ptr<TGuiDispatchJob> Make(TGuiJob job, bool synchronous);

  // GUI thread: runs the job; a synchronous job keeps its exception for the waiting caller, an
  // asynchronous one raises it here.
  void Run();
  // The caller's side of a synchronous job: waits until it has run and raises its exception.
  void WaitAndRethrow();
};

}  // namespace tsq
