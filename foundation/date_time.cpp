/*
 * Turns a Unix time into a fractional day count, in local time unless told otherwise, and prints
 * the time of day held in the fraction of such a count.
 */
#include "foundation/date_time.h"

#include <cmath>
#include <cstdint>

#include "foundation/format.h"

namespace tsq {

namespace {
constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30
constexpr double kMsPerDay = 86400000.0;
}  // namespace

TDateTime UnixToDateTime(std::time_t seconds, long nanoseconds, bool toLocal) {
  long offset = 0;
  if (toLocal) {
    std::tm local{};
    localtime_r(&seconds, &local);
    // Seconds east of UTC at that very instant, so daylight saving is included; 3600 moves the
    // result by 1/24 day.
    offset = local.tm_gmtoff;
  }
  double ms = (static_cast<double>(seconds) + offset) * 1000.0 + nanoseconds / 1e6;
  return kUnixEpochDays + ms / kMsPerDay;
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return UnixToDateTime(ts.tv_sec, ts.tv_nsec);
}

std::string TimeText(TDateTime value) {
  double fraction = value - std::floor(value);
  // Rounding can reach a full day: 0.3 ms before midnight gives 86400000, which the remainder
  // wraps to 00:00:00.000 rather than hour 24.
  auto msOfDay = static_cast<int64_t>(std::llround(fraction * kMsPerDay)) % 86400000;
  int hours = static_cast<int>(msOfDay / 3600000);
  int minutes = static_cast<int>(msOfDay / 60000 % 60);
  int seconds = static_cast<int>(msOfDay / 1000 % 60);
  int millis = static_cast<int>(msOfDay % 1000);
  return Format("%.2d:%.2d:%.2d.%.3d", hours, minutes, seconds, millis);
}

}  // namespace tsq
