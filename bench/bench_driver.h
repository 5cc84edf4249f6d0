#pragma once
// A small benchmark driver. A benchmark is one operation of ours and a baseline doing the same
// work the cheapest way the machine allows (the bare library or GL call); both are timed in the
// same run, interleaved round by round, because this machine is shared and its speed drifts.
// What counts is the ratio ours / baseline: its median over the rounds and its spread.
#include <functional>
#include <string>
#include <vector>

#include "bench_smoke.h"

namespace tsq::bench {

// What a case that measures itself reports instead of the time of a call (a longest gap, a share
// of a core): its own figure and the baseline's in the case's unit, with the lowest and highest
// of its own over the rounds it ran.
struct TBenchFigures {
  double ours = 0, baseline = 0, oursMin = 0, oursMax = 0;
  // Shown beside ours when ours is a worst round: the median round; below 0: none.
  double oursMedian = -1;
};

struct TBenchCase {
  std::string name;      // "PNG decode"
  std::string size;      // "1024²"
  std::function<void()> ours;
  std::function<void()> baseline;
  std::string baselineName;  // "libpng alone"
  double goal = 0;           // the ratio to stay at or under; 0: none set yet
  // Asked after the case ran: a line printed below the table (a figure the ratio leaves out, or
  // why a goal cannot be met); empty: none.
  std::function<std::string()> note = nullptr;
  // Set for a case that measures its own figures; ours and baseline are then not called, and
  // goal bounds its own figure, in unit.
  std::function<TBenchFigures()> figures = nullptr;
  const char* unit = "ms";
  // For a case with figures of its own: the goal bounds the ratio of its figure to the
  // baseline's (a start-up against a bare program's) instead of its figure.
  bool goalIsRatio = false;
};

// The benchmark files each add their cases from a registrar; GL cases ask for a context first.
using TBenchFactory = std::function<void(std::vector<TBenchCase>& cases)>;

struct TBenchRegistrar {
  TBenchRegistrar(const char* group, TBenchFactory factory);
};

struct TBenchGroup {
  const char* group;
  TBenchFactory factory;
};
std::vector<TBenchGroup>& BenchGroups();

// The square sizes every image benchmark runs at: 1024² and 2048².
std::vector<int> BenchSizes();
std::string SizeName(int size);
// The folder of the benchmark's own executable, where the programs it starts are built, with a
// trailing "/".
std::string BenchDir();

// Keeps the compiler from dropping work whose result only lands in memory.
inline void KeepAlive(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

}  // namespace tsq::bench
