// Runs every registered benchmark (or those whose group or name contains the first argument) and
// prints a Markdown table of the ratios. TSQ_BENCH_ROUNDS sets the rounds (default 7), and
// TSQ_BENCH_ROUND_MS the least time one side of a round takes (default 150 ms).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "foundation/exception.h"
#include "foundation/scope_exit.h"
#include "render/background_renderer.h"
#include "items/item_release.h"

namespace tsq::bench {

std::vector<TBenchGroup>& BenchGroups() {
  static std::vector<TBenchGroup> groups;
  return groups;
}

TBenchRegistrar::TBenchRegistrar(const char* group, TBenchFactory factory) {
  BenchGroups().push_back({group, std::move(factory)});
}

std::string SizeName(int size) { return std::to_string(size) + "²"; }

std::string BenchDir() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw Exception("cannot find the benchmark's own executable");
  std::string dir(path, static_cast<size_t>(length));
  return dir.substr(0, dir.rfind('/') + 1);
}

std::vector<int> BenchSizes() {
  if (SmokeRun()) return {BenchSide(1024)};
  return {1024, 2048};
}

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Seconds per call of body over repeats calls.
double TimePerCall(const std::function<void()>& body, int repeats) {
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) body();
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TResult {
  double oursMs, baselineMs, ratio, ratioMin, ratioMax;
};

TResult Measure(const TBenchCase& bench, int rounds, double roundSeconds) {
  // One warm-up call each, which also tells how many calls fill a round.
  const double once = std::max(TimePerCall(bench.ours, 1), TimePerCall(bench.baseline, 1));
  const int repeats = std::max(1, static_cast<int>(roundSeconds / std::max(once, 1e-6)));
  std::vector<double> ours, baseline, ratios;
  for (int round = 0; round < rounds; ++round) {
    // Alternate which side goes first, so that a warming or cooling machine favours neither.
    double o, b;
    if (round % 2 == 0) {
      o = TimePerCall(bench.ours, repeats);
      b = TimePerCall(bench.baseline, repeats);
    } else {
      b = TimePerCall(bench.baseline, repeats);
      o = TimePerCall(bench.ours, repeats);
    }
    ours.push_back(o);
    baseline.push_back(b);
    ratios.push_back(o / b);
  }
  return {Median(ours) * 1e3, Median(baseline) * 1e3, Median(ratios),
          *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end())};
}

// A case with figures of its own: both figures in its unit, the goal on its own; false when it
// misses the goal. Its note goes below the table with the others.
bool PrintFigures(const TBenchCase& bench, std::vector<std::string>& notes) {
  const TBenchFigures f = bench.figures();
  const double ratio = f.baseline > 0 ? f.ours / f.baseline : 0;
  const bool met = bench.goal == 0 || (bench.goalIsRatio ? ratio > 0 && ratio <= bench.goal : f.ours <= bench.goal);
  char goal[48] = "—";
  if (bench.goal > 0 && bench.goalIsRatio) {
    std::snprintf(goal, sizeof goal, "≤ %g × %s", bench.goal, met ? "" : "(missed)");
  } else if (bench.goal > 0) {
    std::snprintf(goal, sizeof goal, "≤ %g %s %s", bench.goal, bench.unit, met ? "" : "(missed)");
  }
  char ratioText[24] = "—";
  if (bench.goalIsRatio && ratio > 0) std::snprintf(ratioText, sizeof ratioText, "%.2f ×", ratio);
  char median[48] = "";
  if (f.oursMedian >= 0) std::snprintf(median, sizeof median, " (median %.2f)", f.oursMedian);
  std::printf("| %s | %s | %.2f %s%s | %s | %.2f %s | %s | %.2f–%.2f %s | %s |\n", bench.name.c_str(),
              bench.size.c_str(), f.ours, bench.unit, median, bench.baselineName.c_str(), f.baseline, bench.unit,
              ratioText, f.oursMin, f.oursMax, bench.unit, goal);
  std::fflush(stdout);
  if (bench.note) {
    const std::string note = bench.note();
    if (!note.empty()) notes.push_back(bench.name + ", " + bench.size + ": " + note);
  }
  return met;
}

// Runs one case and prints its row; false when it missed its goal.
bool RunCase(const TBenchCase& bench, int rounds, double roundSeconds, std::vector<std::string>& notes) {
  if (bench.figures) return PrintFigures(bench, notes);
  const TResult r = Measure(bench, rounds, roundSeconds);
  const bool met = bench.goal == 0 || r.ratio <= bench.goal;
  char goal[32] = "—";
  if (bench.goal > 0) std::snprintf(goal, sizeof goal, "≤ %g × %s", bench.goal, met ? "" : "(missed)");
  std::printf("| %s | %s | %.2f | %s | %.2f | %.2f × | %.2f–%.2f | %s |\n", bench.name.c_str(), bench.size.c_str(),
              r.oursMs, bench.baselineName.c_str(), r.baselineMs, r.ratio, r.ratioMin, r.ratioMax, goal);
  std::fflush(stdout);
  if (bench.note) {
    const std::string note = bench.note();
    if (!note.empty()) notes.push_back(bench.name + ", " + bench.size + ": " + note);
  }
  return met;
}

}  // namespace

int Main(int argc, char** argv) {
  // Each text names groups or cases; several give one table of all they name.
  const std::vector<std::string> filters(argv + 1, argv + argc);
  const auto named = [&filters](const std::string& name) {
    return std::any_of(filters.begin(), filters.end(),
                       [&name](const std::string& f) { return name.find(f) != std::string::npos; });
  };
  const bool smoke = SmokeRun();
  const int rounds = smoke ? 1 : EnvInt("TSQ_BENCH_ROUNDS", 7);
  const double roundSeconds = smoke ? 0 : EnvInt("TSQ_BENCH_ROUND_MS", 150) / 1000.0;
  std::printf("| benchmark | size | ours (ms) | baseline | baseline (ms) | ratio (median) | spread | goal |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  bool missed = false, failed = false;
  std::vector<std::string> notes;
  // Declared before the groups' cases, so that it runs once their items are deleted, whichever
  // way Main ends: the items' releases and the render thread end while the GUI dispatcher and
  // the GL contexts they use are still there. Left to the exit handlers, the render thread
  // would be stopped after them, and its last GUI-thread calls would meet freed objects.
  const TScopeExit renderThreadStopped([] { ShutdownItemRendering(); });
  // Setting a group up costs time (pictures to encode, items to settle): when the text names
  // groups, only those are set up; otherwise every group, and the text picks cases by name.
  auto groupMatches = [&named](const TBenchGroup& group) { return named(group.group); };
  const bool byGroup = !filters.empty() && std::any_of(BenchGroups().begin(), BenchGroups().end(), groupMatches);
  for (const TBenchGroup& group : BenchGroups()) {
    if (byGroup && !groupMatches(group)) continue;
    std::vector<TBenchCase> cases;
    try {
      group.factory(cases);
    } catch (const std::exception& e) {
      // The other groups still run: a full run shows every group that cannot set up.
      std::fprintf(stderr, "%s: cannot set up: %s\n", group.group, e.what());
      failed = true;
      continue;
    }
    for (const TBenchCase& bench : cases) {
      if (!filters.empty() && !named(group.group) && !named(bench.name)) continue;
      try {
        missed = !RunCase(bench, rounds, roundSeconds, notes) || missed;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s: failed: %s\n", group.group, bench.name.c_str(), e.what());
        failed = true;
      }
    }
  }
  std::printf("\n%d rounds per benchmark; spread is the lowest and highest ratio of a round.\n", rounds);
  for (const std::string& note : notes) std::printf("- %s\n", note.c_str());
  if (failed) return 1;
  return missed && !smoke ? 3 : 0;
}

}  // namespace tsq::bench

int main(int argc, char** argv) { return tsq::bench::Main(argc, argv); }
