#pragma once
// The process's resident memory as the memory benchmarks measure it: Mesa's software driver
// keeps textures in the process's own memory, so what the render thread and GL hold counts as
// it does for the user.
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

// Resets the high-water mark of the resident memory to what is resident now.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The resident memory that body adds at its peak, in MiB.
inline double PeakGrowthMiB(const std::function<void()>& body) {
  ResetPeakResident();
  const double before = StatusBytes("VmRSS:");
  body();
  return (StatusBytes("VmHWM:") - before) / kMiB;
}

// The median of values (the upper one of an even count).
inline double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median and the spread of values, against baseline.
inline TBenchFigures FiguresOf(const std::vector<double>& values, double baseline) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {MedianOf(values), baseline, *low, *high};
}

}  // namespace tsq::bench
