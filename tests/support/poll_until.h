#pragma once
// Waiting in a test for a state that another thread, another process or the X server brings
// about: the condition is checked, with a step between the checks (handling the main loop's
// events, running pumped jobs, or a pause), until it holds. The bound only guards against
// hanging; it is no measure of speed, so it is generous.
#include <chrono>
#include <functional>

namespace tsq::test {

inline constexpr int kPollBoundMs = 60000;

// Whether condition came true within timeoutMs; step runs between the checks.
inline bool PollUntil(const std::function<bool()>& condition, const std::function<void()>& step,
                      int timeoutMs = kPollBoundMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
  }
  return true;
}

}  // namespace tsq::test
