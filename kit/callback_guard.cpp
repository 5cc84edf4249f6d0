/*
 * Reports exceptions that GUI callbacks let through: each is logged first and then, on the main
 * thread, passed to the installed handler if there is one.
 */
#include "kit/callback_guard.h"

#include <cstdio>

#include "foundation/exception.h"
#include "foundation/logger.h"
#include "foundation/thread_util.h"

namespace tsq {
namespace {

// A static inside the function is constructed on first use, so the handler can be set during
// static initialisation too.
std::function<void(const std::exception& e)>& GuiHandler() {
  static std::function<void(const std::exception& e)> handler;
  return handler;
}

void ReportException(const std::exception& e) {
  Logger().ErrorException(nullptr, "exception in a GUI callback", &e);
  // The thread is tested first, so other threads do not touch the handler.
  if (IsMainThread() && GuiHandler()) GuiHandler()(e);
}

}  // namespace

void SetGuiCallbackExceptionHandler(std::function<void(const std::exception& e)> handler) {
  GuiHandler() = std::move(handler);
}

void HandleCallbackException(std::exception_ptr error) noexcept {
  try {
    try {
      // Rethrowing recovers the type of the exception. The inner try reports it; the outer one
      // catches what reporting throws, which would otherwise end the program at noexcept.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      ReportException(e);
    } catch (...) {
      ReportException(Exception("unknown exception"));
    }
  } catch (const std::exception& e) {
    // Reporting failed too; stderr is all that is left, and the callback still must not throw.
    std::fprintf(stderr, "exception while reporting an exception of a GUI callback: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown exception while reporting an exception of a GUI callback\n");
  }
}

}  // namespace tsq
