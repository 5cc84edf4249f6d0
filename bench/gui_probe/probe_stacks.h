#pragma once
// Where the GUI thread is while it does not answer: with TSQ_PROBE_STACKS=<ms> set, a watcher
// thread takes the GUI thread's stack (by a signal that the GUI thread answers with its back
// trace) whenever a 1 ms timer of the main loop has not ticked for that long, and again every
// 20 ms of the same gap, and prints them to stderr with the time the thread ran and the time it
// waited for a processor meanwhile. For finding what holds the GUI thread; off otherwise.
#include <memory>

namespace tsq::bench {

class TGuiStackWatch {
public:
  // GUI thread. Does nothing unless TSQ_PROBE_STACKS is set.
  TGuiStackWatch();
  ~TGuiStackWatch();
  TGuiStackWatch(const TGuiStackWatch&) = delete;
  TGuiStackWatch& operator=(const TGuiStackWatch&) = delete;

private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace tsq::bench
