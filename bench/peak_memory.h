#pragma once
// The resident memory a piece of work adds at its peak: the process's high-water mark, reset
// before the work, less what was resident before it; and the median and spread of a few rounds
// of such a figure, for cases that measure their own.
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_driver.h"

#include "foundation/exception.h"

namespace tsq::bench {

inline constexpr double kMiB = 1024.0 * 1024.0;

// A "Vm...:" line of /proc/self/status, in bytes.
inline double StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) * 1024;
  }
  throw Exception("no " + field + " in /proc/self/status");
}

// The resident memory that body adds at its peak, in MiB.
inline double PeakGrowthMiB(const std::function<void()>& body) {
  // Memory that earlier work freed would otherwise stay resident and hide what body needs.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark to what is resident now
  const double before = StatusBytes("VmRSS:");
  body();
  return (StatusBytes("VmHWM:") - before) / kMiB;
}

// Rounds of a case whose figure takes seconds or measures memory.
inline constexpr int kRounds = 3;

// The median of values (the upper one of an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median and the spread of kRounds measurements of figure.
inline TBenchFigures Rounds(const std::function<double()>& figure, double baseline) {
  std::vector<double> values;
  for (int i = 0; i < kRounds; ++i) values.push_back(figure());
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {Median(values), baseline, *low, *high};
}

}  // namespace tsq::bench
