// What a graph of large maps keeps in memory: a texture item loaded from a PNG and a chain of
// filters behind it (levels, hue/saturation, brightness/contrast in turn), built, then changed at
// its head (the picture loaded again, so that every item recomputes). Each round runs in a fresh
// benchmark process of its own (the group "chain memory round", started with the shape in
// TSQ_BENCH_CHAIN_ROUND), so that neither earlier groups nor earlier rounds are resident: its
// figures are that process's whole resident memory, at its peak over the build and the change
// and once the change has settled, both against the bytes of the items' textures (one level
// each, what the user asked for). Mesa's software driver keeps textures in the process's own
// memory, so they count; so does what the process holds before the graph is built (libraries,
// contexts, the render thread), which the note gives.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_peak_memory.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/item_release.h"
#include "items/level_filter.h"
#include "items/texture_item.h"

namespace tsq::bench {
namespace {

constexpr int kRounds = 3;

struct TChainMemory {
  int size = 0;
  int filters = 0;
  std::string picture;
  std::vector<double> peaks, steadies, befores;

  double TextureMiB() const { return static_cast<double>(size) * size * 4 * (filters + 1) / kMiB; }

  // One round in this process: the graph built, changed at its head, measured and deleted again.
  void Round() {
    WaitForReleases();
    ResetPeakResident();
    befores.push_back(StatusBytes("VmRSS:") / kMiB);
    {
      auto texture = CreateItem<TTextureItem>();
      std::vector<TItemPtr<TFilterItem>> chain;
      texture->LoadFromFile(picture, tfRGBA8ui1);
      TItem2D* source = texture.get();
      for (int i = 0; i < filters; ++i) {
        chain.push_back(MakeFilter(i));
        chain.back()->SetSource(0, source);
        source = chain.back().get();
      }
      Settle(*texture, chain);
      texture->LoadFromFile(picture, tfEmpty);
      Settle(*texture, chain);
      steadies.push_back(StatusBytes("VmRSS:") / kMiB);
      peaks.push_back(StatusBytes("VmHWM:") / kMiB);
    }
    WaitForReleases();
  }

  static TItemPtr<TFilterItem> MakeFilter(int index) {
    switch (index % 3) {
      case 0: {
        auto levels = CreateItem<TLevelFilter>();
        levels->SetOutputMax(0.9f);
        return levels;
      }
      case 1: {
        auto hueSaturation = CreateItem<THueSaturationFilter>();
        hueSaturation->SetHue(0.1f);
        return hueSaturation;
      }
      default: {
        auto brightnessContrast = CreateItem<TBrightnessContrastFilter>();
        brightnessContrast->SetContrast(0.2f);
        return brightnessContrast;
      }
    }
  }

  static void Settle(const TTextureItem& texture, const std::vector<TItemPtr<TFilterItem>>& chain) {
    TItemBenchWorld::Get().WaitIdle(texture);
    for (const auto& item : chain) TItemBenchWorld::Get().WaitIdle(*item);
    if (!chain.back()->Preview()) throw Exception("the chain's last item has no preview");
  }

  // Deleted items give their GL objects back on the render thread, then are freed here.
  static void WaitForReleases() {
    while (PendingItemReleaseCount() > 0) g_main_context_iteration(nullptr, TRUE);
  }
};

// The tag of the line in which a round's process reports its figures, in MiB: before, steady,
// peak.
constexpr const char* kRoundTag = "chain-memory-round";
constexpr const char* kRoundVariable = "TSQ_BENCH_CHAIN_ROUND";

// Runs one round in a benchmark process of its own and adds its figures to chain.
void RoundInOwnProcess(TChainMemory& chain) {
  const std::string command = std::string(kRoundVariable) + "=" + std::to_string(chain.size) + "," +
                              std::to_string(chain.filters) + "," + chain.picture + " " + BenchDir() +
                              "tsq_bench 'chain memory round'";
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw Exception("cannot start " + command);
  bool found = false;
  double before = 0, steady = 0, peak = 0;
  char line[512];
  while (std::fgets(line, sizeof line, output)) {
    // A failed read zeroes its target: each line goes into figures of its own.
    std::istringstream in(line);
    std::string tag;
    double lineBefore = 0, lineSteady = 0, linePeak = 0;
    if (in >> tag >> lineBefore >> lineSteady >> linePeak && tag == kRoundTag) {
      found = true;
      before = lineBefore, steady = lineSteady, peak = linePeak;
    }
  }
  if (pclose(output) != 0 || !found) throw Exception("the round's process measured nothing: " + command);
  chain.befores.push_back(before);
  chain.steadies.push_back(steady);
  chain.peaks.push_back(peak);
}

void AddChainCases(std::vector<TBenchCase>& cases, int size, int filters) {
  auto chain = std::make_shared<TChainMemory>();
  chain->size = size;
  chain->filters = filters;
  chain->picture = TItemBenchWorld::Get().Dir() + "/chain-" + std::to_string(size) + ".png";
  WriteBenchPng(chain->picture, size, tfRGBA8ub4);
  const std::string name = "memory of a texture + chain of " + std::to_string(filters);
  TBenchCase steady;
  steady.name = name + ", steady after a change at the head";
  steady.size = SizeName(size);
  steady.baselineName = "the items' texture bytes";
  steady.unit = "MiB";
  steady.goal = 1.1;
  steady.goalIsRatio = true;
  // Both rows come from the same rounds: the first one runs them.
  steady.figures = [chain] {
    for (int i = 0; i < kRounds; ++i) RoundInOwnProcess(*chain);
    return FiguresOf(chain->steadies, chain->TextureMiB());
  };
  cases.push_back(steady);
  TBenchCase peak = steady;
  peak.name = name + ", peak over build and change";
  peak.goal = 1.25;
  peak.figures = [chain] {
    if (chain->peaks.empty()) RoundInOwnProcess(*chain);
    return FiguresOf(chain->peaks, chain->TextureMiB());
  };
  peak.note = [chain] {
    std::string text = "resident in each round's process before its graph:";
    for (double before : chain->befores) text += " " + std::to_string(static_cast<int>(before)) + " MiB";
    return text;
  };
  cases.push_back(peak);
}

const TBenchRegistrar chainMemory("chain memory", [](std::vector<TBenchCase>& cases) {
  // The rounds' own group is named too when this one is: it has nothing to do in this process.
  if (std::getenv(kRoundVariable)) return;
  TItemBenchWorld::Get();
  AddChainCases(cases, BenchSide(8192), 5);
  AddChainCases(cases, BenchSide(4096), SmokeRun() ? 1 : 19);
});

// The process of one round: size, filters and picture come in kRoundVariable; its figures go to
// the standard output on one line.
const TBenchRegistrar chainMemoryRound("chain memory round", [](std::vector<TBenchCase>&) {
  const char* shape = std::getenv(kRoundVariable);
  if (!shape) return;
  TChainMemory chain;
  char comma = 0;
  std::istringstream in(shape);
  if (!(in >> chain.size >> comma >> chain.filters >> comma) || !std::getline(in, chain.picture))
    throw Exception(std::string("bad ") + kRoundVariable + ": " + shape);
  TItemBenchWorld::Get();
  chain.Round();
  std::printf("%s %.1f %.1f %.1f\n", kRoundTag, chain.befores[0], chain.steadies[0], chain.peaks[0]);
  std::fflush(stdout);
});

}  // namespace
}  // namespace tsq::bench
