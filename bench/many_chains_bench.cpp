// Projects of many small chains and many small textures, opened as File / Open Project does, in
// tsq_bench_gui_probe ("open") under openbox (project_open_probe.h): a thousand and two thousand
// chains of a 16×16 texture and four filters (levels, hue/saturation, brightness/contrast,
// levels), and five and ten thousand textures of 16×16. Such items cost what their pixels cost
// plus a small constant: one linked program for every item of the same generated code, no
// frame buffer sized twice, so the figures grow with the count and no faster. One run each; the
// figures are the processor time of the whole process until it is idle and the resident memory
// the project added.
//
// TSQ_BENCH_BASELINE_PROBE names another build's probe: each project is then opened by it too,
// right after ours, and the notes give its figures beside ours.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_driver.h"
#include "foundation/format.h"
#include "foundation/mcf_file.h"
#include "project_open_probe.h"

namespace tsq::bench {
namespace {

constexpr int kFiltersPerChain = 4;
constexpr const char* kFilterClasses[kFiltersPerChain] = {"TLevelFilter", "THueSaturationFilter",
                                                         "TBrightnessContrastFilter", "TLevelFilter"};
// Eight chains side by side in a row of the canvas's grid.
constexpr int kChainsPerRow = 8;

std::string SectionName(int index) { return Format("Item%016X", index); }

TutlMCFSection& ItemSection(TutlMCFFile& config, int index, const char* className, int column, int row) {
  TutlMCFSection& item = config.Section("Items." + SectionName(index));
  item.SetString("ClassName", className);
  item.SetString("Caption", Format("Item %d", index));
  item.SetInt("PositionX", 70 + column * 110);
  item.SetInt("PositionY", 60 + row * 120);
  return item;
}

void AddConfig(TTarFileWriter& writer, TutlMCFFile& config) {
  TMemoryStream text;
  config.SaveToStream(text);
  AddProjectMember(writer, "config.mcf",
                   std::string(reinterpret_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
  writer.Finish();
}

// chains of a texture item followed by kFiltersPerChain filters, each taking the one before.
std::string WriteChains(const std::string& file, int chains) {
  TTarFileWriter writer(file);
  TutlMCFFile config;
  int index = 0;
  for (int chain = 0; chain < chains; ++chain) {
    const int row = chain / kChainsPerRow, firstColumn = (chain % kChainsPerRow) * (kFiltersPerChain + 1);
    ItemSection(config, index, "TTextureItem", firstColumn, row);
    AddProjectMember(writer, SectionName(index) + ".raw", SmallRawPicture(index));
    ++index;
    for (int filter = 0; filter < kFiltersPerChain; ++filter, ++index) {
      TutlMCFSection& item = ItemSection(config, index, kFilterClasses[filter], firstColumn + 1 + filter, row);
      item.Section("Sources").SetString("000", SectionName(index - 1));
    }
  }
  AddConfig(writer, config);
  return file;
}

std::string WriteTextures(const std::string& file, int textures) {
  TTarFileWriter writer(file);
  TutlMCFFile config;
  for (int index = 0; index < textures; ++index) {
    ItemSection(config, index, "TTextureItem", index % 40, index / 40);
    AddProjectMember(writer, SectionName(index) + ".raw", SmallRawPicture(index));
  }
  AddConfig(writer, config);
  return file;
}

std::string BaselineProbe() {
  const char* probe = std::getenv("TSQ_BENCH_BASELINE_PROBE");
  return probe ? probe : "";
}

// One project opened by our probe and, when one is named, by the baseline's right after.
struct TOpened {
  TProjectOpenFigures ours, baseline;
  bool hasBaseline = false;
  std::string baselineFailure;
};

TOpened Open(const std::string& file) {
  TOpened opened;
  opened.ours = OpenProjectInProbe(file);
  if (const std::string probe = BaselineProbe(); !probe.empty()) {
    opened.hasBaseline = true;
    try {
      opened.baseline = OpenProjectInProbe(file, probe);
    } catch (const std::exception& e) {
      // The build compared with may never come to rest: that is its figure.
      opened.baselineFailure = e.what();
    }
  }
  return opened;
}

std::string Describe(const char* what, const TOpened& opened) {
  std::string text = Format("%s: %.0f ms processor time, %.0f ms wall, %.0f MiB resident added, file %.0f KiB", what,
                            opened.ours.cpuMs, opened.ours.wallMs, opened.ours.residentKiB / 1024,
                            opened.ours.fileKiB);
  if (opened.hasBaseline && !opened.baselineFailure.empty())
    text += "; baseline probe: " + opened.baselineFailure;
  else if (opened.hasBaseline)
    text += Format("; baseline probe %.0f ms, %.0f ms wall, %.0f MiB", opened.baseline.cpuMs,
                   opened.baseline.wallMs, opened.baseline.residentKiB / 1024);
  return text;
}

struct TManyChainsRuns {
  TOpened empty, chains1000, chains2000, textures5000, textures10000;
  bool ran = false;

  void RunOnce() {
    if (ran) return;
    ran = true;
    char pattern[] = "/tmp/tsq-many-chains-XXXXXX";
    if (!mkdtemp(pattern)) throw Exception("no scratch folder");
    const std::string dir = pattern;
    {
      TProbeWindowManager manager;
      empty = Open(WriteTextures(dir + "/empty.tsqp", 0));
      chains1000 = Open(WriteChains(dir + "/chains1000.tsqp", BenchCount(1000)));
      chains2000 = Open(WriteChains(dir + "/chains2000.tsqp", BenchCount(2000)));
      textures5000 = Open(WriteTextures(dir + "/textures5000.tsqp", BenchCount(5000)));
      textures10000 = Open(WriteTextures(dir + "/textures10000.tsqp", BenchCount(10000)));
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

TBenchFigures Once(double ours, double baseline) { return {ours, baseline, ours, ours}; }

const TBenchRegistrar manyChains("many chains", [](std::vector<TBenchCase>& cases) {
  auto runs = std::make_shared<TManyChainsRuns>();

  TBenchCase time{"open 1,000 chains of a 16×16 texture and four filters: processor time until idle", "1,000",
                  nullptr, nullptr, "an empty project", 15000};
  time.figures = [runs] {
    runs->RunOnce();
    return Once(runs->chains1000.ours.cpuMs, runs->empty.ours.cpuMs);
  };
  time.note = [runs] { return Describe("1,000 chains", runs->chains1000); };
  cases.push_back(std::move(time));

  TBenchCase memory{"open 1,000 chains of a 16×16 texture and four filters: resident memory added", "1,000",
                    nullptr, nullptr, "an empty project", 600e6 / 1024};
  memory.unit = "KiB";
  memory.figures = [runs] {
    runs->RunOnce();
    return Once(runs->chains1000.ours.residentKiB, runs->empty.ours.residentKiB);
  };
  cases.push_back(std::move(memory));

  TBenchCase doubled{"open 2,000 chains vs 1,000: processor time", "2,000", nullptr, nullptr,
                     "the same of 1,000 chains", 2.3};
  doubled.goalIsRatio = true;
  doubled.figures = [runs] {
    runs->RunOnce();
    return Once(runs->chains2000.ours.cpuMs, runs->chains1000.ours.cpuMs);
  };
  doubled.note = [runs] { return Describe("2,000 chains", runs->chains2000); };
  cases.push_back(std::move(doubled));

  TBenchCase textures{"open 10,000 textures of 16×16 vs 5,000: processor time", "10,000", nullptr, nullptr,
                      "the same of 5,000 textures", 2.3};
  textures.goalIsRatio = true;
  textures.figures = [runs] {
    runs->RunOnce();
    return Once(runs->textures10000.ours.cpuMs, runs->textures5000.ours.cpuMs);
  };
  textures.note = [runs] {
    return Describe("5,000 textures", runs->textures5000) + "\n" + Describe("10,000 textures", runs->textures10000);
  };
  cases.push_back(std::move(textures));
});

}  // namespace
}  // namespace tsq::bench
