#pragma once
// Date-time values as the program keeps them: days since 1899-12-30, the fraction being the time.
#include <ctime>
#include <string>

namespace tsq {

using TDateTime = double;

// The current local time.
TDateTime Now();
TDateTime UnixToDateTime(std::time_t seconds, long nanoseconds = 0, bool toLocal = true);
// "hh:nn:ss.zzz": two-digit hours, minutes and seconds, then three-digit milliseconds.
std::string TimeText(TDateTime value);

}  // namespace tsq
