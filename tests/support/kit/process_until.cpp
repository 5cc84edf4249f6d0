#include "tests/support/kit/process_until.h"

#include <chrono>
#include <thread>

#include "kit/application.h"

namespace tsq::test {
namespace {

// A short pause between rounds leaves the processor to the threads and the server being waited for.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

bool ProcessUntil(const std::function<bool()>& condition, int timeoutMs) {
  Application().ProcessMessages();
  return PollUntil(condition, [] {
    Application().ProcessMessages();
    Pause();
  }, timeoutMs);
}

bool ProcessWithIdleUntil(const std::function<bool()>& condition, int timeoutMs) {
  return PollUntil(condition, [] {
    Application().ProcessMessages();
    Application().RunIdleHandlers();
    Pause();
  }, timeoutMs);
}

}  // namespace tsq::test
