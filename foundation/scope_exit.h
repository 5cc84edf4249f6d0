#pragma once
// Runs a clean-up when a scope ends, on the normal path and when an exception leaves it, so that
// the clean-up is written once. On the normal path an exception of the clean-up goes on to the
// caller. While another exception already leaves the scope, that first one goes on: a second
// exception cannot leave a destructor during unwinding, so the clean-up's own is logged.
#include <exception>
#include <utility>

namespace tsq {

// Logs the exception being handled as one that a clean-up raised while another left its scope.
void LogCleanupFailure() noexcept;

template <typename F>
class TScopeExit {
public:
  explicit TScopeExit(F cleanup) : cleanup_(std::move(cleanup)), unwinding_(std::uncaught_exceptions()) {}
  ~TScopeExit() noexcept(false) {
    if (std::uncaught_exceptions() <= unwinding_) {
      cleanup_();
      return;
    }
    try {
      cleanup_();
    } catch (...) {
      LogCleanupFailure();
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F cleanup_;
  int unwinding_;  // the exceptions already on their way when the scope began
};

}  // namespace tsq
