/*
 * Measures start-up steps against one shared steady-clock start, immune to changes of the system
 * time.
 */
#include "ui/startup_timeline.h"

#include <chrono>

#include "foundation/logger.h"
#include "kit/first_map.h"

namespace tsq {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSender = "Startup";

Clock::time_point& TimelineStart() {
  // Set on first use, so a step logged before StartStartupTimeline counts from about its own time.
  static Clock::time_point start = Clock::now();
  return start;
}

}  // namespace

void StartStartupTimeline() { TimelineStart() = Clock::now(); }

void LogStartupStep(const std::string& step) {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - TimelineStart()).count();
  Logger().LogText(TutlLogLevel::llDebug, kSender, "%s at %.1f ms", step.c_str(), ms);
}

void LogStartupStepWhenMapped(TForm& form, const std::string& step) {
  // Captured by copy: the caller's string may be gone when the window maps.
  CallWhenFirstMapped(form, [step] { LogStartupStep(step); });
}

}  // namespace tsq
