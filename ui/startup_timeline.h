#pragma once
// The steps of the program's start-up, each with the time since main() began, as debug lines
// of the program's log ("Startup: <step> at <n> ms"): a slow start can be read from the log of
// any run, on any machine, without a profiler.
#include <string>

#include "kit/form.h"

namespace tsq {

// The time all steps count from; main() calls it first.
void StartStartupTimeline();

// Logs the step with the time since StartStartupTimeline.
void LogStartupStep(const std::string& step);

// Logs the step when the form's window is first mapped on the screen (it shows to the user).
void LogStartupStepWhenMapped(TForm& form, const std::string& step);

}  // namespace tsq
