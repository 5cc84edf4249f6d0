// How the running program feels: the longest time the GUI thread is away on each of the user's
// paths that make the render thread work (gui_probe/gap_paths.h), and the processor time the
// program takes while it only shows an item. Both are
// measured inside the program's own forms and main loop by tsq_bench_gui_probe (gui_probe/), a
// process of its own, and given here in its own figures beside their baselines: the same loop
// with nothing computing, and the same program with no item shown.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "foundation/exception.h"
#include "foundation/format.h"

namespace tsq::bench {
namespace {

const int kGapRounds = SmokeRun() ? 1 : 5;
const int kIdleSeconds = SmokeRun() ? 1 : 10;

std::string ProbeProgram() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw Exception("cannot find the benchmark's own executable");
  std::string dir(path, static_cast<size_t>(length));
  return dir.substr(0, dir.rfind('/') + 1) + "tsq_bench_gui_probe";
}

// The probe's lines of figures.
std::vector<std::string> RunProbe(const std::string& arguments) {
  const std::string command = ProbeProgram() + " " + arguments;
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw Exception("cannot start " + command);
  std::vector<std::string> lines;
  char line[512];
  while (std::fgets(line, sizeof line, output)) lines.emplace_back(line);
  if (pclose(output) != 0) throw Exception(command + " failed");
  return lines;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The worst round against the worst round of the idle loop; the median beside it.
TBenchFigures FiguresOf(const std::vector<double>& ours, const std::vector<double>& baseline) {
  if (ours.empty()) throw Exception("the GUI probe gave no figures");
  const double worst = *std::max_element(ours.begin(), ours.end());
  return {worst, *std::max_element(baseline.begin(), baseline.end()), *std::min_element(ours.begin(), ours.end()),
          worst, Median(ours)};
}

// Rounds of "gap <path> <on the path> <while nothing computes> <time the path took>".
struct TGapRun {
  std::string path;
  std::vector<double> computing, idle, pathMs;

  void Run() {
    for (const std::string& line : RunProbe("gap " + path + " " + std::to_string(kGapRounds))) {
      std::istringstream in(line);
      std::string tag, name;
      double c, i, b;
      if (in >> tag >> name >> c >> i >> b && tag == "gap" && name == path) {
        computing.push_back(c);
        idle.push_back(i);
        pathMs.push_back(b);
      }
    }
  }
};

// "idle <shown> <percent>" for no item, a 2D item and a 3D preview item, from one run.
struct TIdleRun {
  double none = -1, item2D = -1, item3D = -1;

  void RunOnce() {
    if (none >= 0) return;
    for (const std::string& line : RunProbe("idle " + std::to_string(kIdleSeconds))) {
      std::istringstream in(line);
      std::string tag, shown;
      double percent;
      if (!(in >> tag >> shown >> percent) || tag != "idle") continue;
      if (shown == "none") none = percent;
      if (shown == "2D") item2D = percent;
      if (shown == "3D") item3D = percent;
    }
    if (none < 0 || item2D < 0 || item3D < 0) throw Exception("the GUI probe gave no idle figures");
  }
};

const TBenchRegistrar gui("GUI", [](std::vector<TBenchCase>& cases) {
  const struct {
    const char* path;
    const char* what;
    const char* size;
  } paths[] = {
      {"blur", "a blur recomputing", "4096²"},
      {"chain", "a chain of 5 filters recomputing", "2048²"},
      {"delete", "deleting a blur while its job runs", "4096²"},
      {"add-custom", "adding a custom shader item while a blur's job runs", "4096²"},
      {"save-png", "saving a blur's result as PNG", "4096²"},
      {"save-raw", "saving a blur's result as RAW", "4096²"},
      {"project", "saving and opening a project of 10 items", "2048²"},
      {"open-project", "saving a project of 10 items and opening it as the menu does", "2048²"},
      {"load-png", "loading a PNG as a texture item", "4096²"},
  };
  // One frame pair at 60 Hz: no GUI-thread step may hold a click longer.
  constexpr double kGapGoalMs = 33;
  for (const auto& p : paths) {
    auto gaps = std::make_shared<TGapRun>();
    gaps->path = p.path;
    TBenchCase gap{std::string("longest GUI gap, worst of 5 rounds: ") + p.what, p.size, nullptr, nullptr,
                   "same loop, nothing computing", kGapGoalMs};
    gap.figures = [gaps] {
      gaps->Run();
      return FiguresOf(gaps->computing, gaps->idle);
    };
    gap.note = [gaps] {
      return Format("the path took %.0f ms (median of %d rounds), the longest gap %.1f ms at the median; a 1 ms "
                    "timer in the running main loop, the preview zoomed every 100 ms meanwhile",
                    Median(gaps->pathMs), static_cast<int>(gaps->pathMs.size()), Median(gaps->computing));
    };
    cases.push_back(std::move(gap));
  }

  auto idle = std::make_shared<TIdleRun>();
  const struct {
    const char* shown;
    double TIdleRun::*figure;
  } shownItems[] = {{"2D item shown", &TIdleRun::item2D}, {"3D preview shown", &TIdleRun::item3D}};
  for (const auto& shown : shownItems) {
    TBenchCase row{"idle CPU over 10 s, share of one core", shown.shown, nullptr, nullptr, "no item shown", 2};
    row.unit = "%";
    row.figures = [idle, figure = shown.figure] {
      idle->RunOnce();
      return TBenchFigures{(*idle).*figure, idle->none, (*idle).*figure, (*idle).*figure};
    };
    cases.push_back(std::move(row));
  }
});

}  // namespace
}  // namespace tsq::bench
