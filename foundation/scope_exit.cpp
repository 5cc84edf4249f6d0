#include "foundation/scope_exit.h"

#include "foundation/logger.h"

namespace tsq {

void LogCleanupFailure() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      Logger().ErrorException(nullptr, "clean-up failed while an error was handled", &e);
    } catch (...) {
      Logger().ErrorException(nullptr, "clean-up failed while an error was handled: ", nullptr);
    }
  } catch (...) {
    // Logging failed too; the error that is on its way is what the caller must get.
  }
}

}  // namespace tsq
