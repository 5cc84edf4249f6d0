#pragma once
// The time and the peak memory of one run of a body, and the median and spread of several. The
// peak is the process's resident high-water mark, reset before the body runs, less what was
// resident before it. Memory that earlier rounds freed is given back to the system first: the
// allocator would hand it out again without the resident size growing.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <malloc.h>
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

// Gives freed memory back to the system and resets the high-water mark of the resident memory to
// what is resident now.
inline void ResetPeakResident() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident memory that body adds at its peak, in MiB.
inline double PeakGrowthMiB(const std::function<void()>& body) {
  ResetPeakResident();
  const double before = StatusBytes("VmRSS:");
  body();
  return (StatusBytes("VmHWM:") - before) / kMiB;
}

inline double Milliseconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of values (the upper one of an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median and the spread of values, against baseline.
inline TBenchFigures FiguresOf(const std::vector<double>& values, double baseline) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {Median(values), baseline, *low, *high};
}

// The median and the spread of rounds measurements of figure.
inline TBenchFigures Rounds(const std::function<double()>& figure, double baseline, int rounds = 3) {
  std::vector<double> values;
  for (int i = 0; i < rounds; ++i) values.push_back(figure());
  return FiguresOf(values, baseline);
}

}  // namespace tsq::bench
