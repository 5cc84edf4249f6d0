// What a graph of large maps keeps in memory: a texture item loaded from a PNG and a chain of
// filters behind it (levels, hue/saturation, brightness/contrast in turn), built, then changed at
// its head (the picture loaded again, so that every item recomputes). Each round builds the
// graph anew and deletes it after; its figures are the process's whole resident memory, at its
// peak over the build and the change and once the change has settled, both against the bytes of
// the items' textures (one level each, what the user asked for). Mesa's software driver keeps
// textures in the process's own memory, so they count; so does what the process held before (the
// note says how much), since the driver keeps some of a round's memory for the next.
#include <glib.h>

#include <cstdio>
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

  // One round: the graph built, changed at its head, measured and deleted again.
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
  steady.goal = 1.3;
  steady.goalIsRatio = true;
  // Both rows come from the same rounds: the first one runs them.
  steady.figures = [chain] {
    for (int i = 0; i < kRounds; ++i) chain->Round();
    return FiguresOf(chain->steadies, chain->TextureMiB());
  };
  cases.push_back(steady);
  TBenchCase peak = steady;
  peak.name = name + ", peak over build and change";
  peak.goal = 1.6;
  peak.figures = [chain] {
    if (chain->peaks.empty()) chain->Round();
    return FiguresOf(chain->peaks, chain->TextureMiB());
  };
  peak.note = [chain] {
    std::string text = "resident before each round:";
    for (double before : chain->befores) text += " " + std::to_string(static_cast<int>(before)) + " MiB";
    return text;
  };
  cases.push_back(peak);
}

const TBenchRegistrar chainMemory("chain memory", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  AddChainCases(cases, BenchSide(8192), 5);
  AddChainCases(cases, BenchSide(4096), SmokeRun() ? 1 : 19);
});

}  // namespace
}  // namespace tsq::bench
