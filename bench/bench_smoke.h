#pragma once
// TSQ_BENCH_SMOKE=1: every benchmark group once, at small sizes and counts, with no goal (CI's
// check that each group sets up and runs; its figures mean nothing). The GUI probe, a program of
// its own, reads the same switch from the environment it inherits.
#include <algorithm>
#include <cstdlib>
#include <string>

namespace tsq::bench {

inline bool SmokeRun() {
  const char* smoke = std::getenv("TSQ_BENCH_SMOKE");
  return smoke != nullptr && std::string(smoke) == "1";
}

// A picture's side, or at most 256 in a smoke run.
inline int BenchSide(int side) { return SmokeRun() ? std::min(side, 256) : side; }

// A number of things to make, or a hundredth of it (at least 1, none staying none) in a smoke run.
inline int BenchCount(int count) { return SmokeRun() && count > 0 ? std::max(1, count / 100) : count; }

}  // namespace tsq::bench
