#pragma once
// Every callback that GTK or GLib calls runs inside GuardCallback: an exception must never cross
// the C frames between the callback and the main loop. A caught exception is logged and, on the
// GUI thread, handed to the GUI handler, which the application object sets (it shows the message
// in a dialog, or hands it to the application's exception handler).
#include <exception>
#include <functional>
#include <type_traits>

namespace tsq {

// Gets the exceptions that callbacks on the GUI thread let through, after they were logged.
// An empty handler removes it; without one they are only logged.
void SetGuiCallbackExceptionHandler(std::function<void(const std::exception& e)> handler);

// Reports an exception that a callback let through. Never throws.
void HandleCallbackException(std::exception_ptr error) noexcept;

// Runs f; after an exception returns a value-initialised result (false for a GTK event handler,
// so the event goes on to the next handler).
template <typename F>
auto GuardCallback(F&& f) noexcept -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  try {
    return f();
  } catch (...) {
    HandleCallbackException(std::current_exception());
    if constexpr (!std::is_void_v<R>) return R{};
  }
}

// Runs f; after an exception returns fallback.
template <typename R, typename F>
R GuardCallbackOr(R fallback, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    HandleCallbackException(std::current_exception());
    return fallback;
  }
}

}  // namespace tsq
