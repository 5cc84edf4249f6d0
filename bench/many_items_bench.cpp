// Projects that hold many items, opened as File / Open Project does, by tsq_bench_gui_probe
// ("open", gui_probe/open_probe.h) in a process of its own under openbox: empty texture items by
// the thousand (their node windows) in three layouts (a grid that spreads them far past the
// visible canvas, the cascade the program places new items in, which stacks them in view, and
// no positions at all, which puts every window at one place), hundreds and thousands of small textures (their loading
// animations), and one item with a caption of 16 MiB (what showing it costs); then single actions
// on the cascade's canvas (a context menu, deletes one by one, Tabs, the wheel, Delete All
// Items), driven with real events by the probe's "actions" mode. One run each: a
// run of 5,000 items takes seconds; the figures are the processor time of the whole process
// until it is idle, the GUI thread's longest gap meanwhile and the resident memory added.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench_driver.h"
#include "project_open_probe.h"
#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/mcf_file.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/raw_file.h"
#include "items/tar_file_writer.h"

namespace tsq::bench {
namespace {

// Where the items' windows lie.
enum class TLayout {
  kGrid,     // 40 columns 110 px apart, rows 120 px apart: most windows far off the canvas in view
  kCascade,  // as items/item_cascade.cpp places new items: ten rows of 20 px, 20 columns of 45 px, again
  kOnePlace  // no positions stored: every window at the same place
};

struct TProjectShape {
  int textures = 0;      // items of 16 x 16 pixels
  int emptyItems = 0;    // texture items without a picture
  int emptyMembers = 0;  // members no item names
  size_t captionBytes = 0;
  TLayout layout = TLayout::kGrid;
};

void Place(TutlMCFSection& item, TLayout layout, int i) {
  if (layout == TLayout::kGrid) {
    item.SetInt("PositionX", 70 + (i % 40) * 110);
    item.SetInt("PositionY", 60 + (i / 40) * 120);
  } else if (layout == TLayout::kCascade) {
    const int row = i % 10, column = (i / 10) % 20;
    item.SetInt("PositionX", column * 45 + row * 20 + 70);
    item.SetInt("PositionY", row * 20 + 57);
  }
}

std::string WriteProject(const std::string& file, const TProjectShape& shape) {
  TTarFileWriter writer(file);
  TutlMCFFile config;
  int index = 0;
  auto section = [&](int i) -> TutlMCFSection& {
    TutlMCFSection& item = config.Section(Format("Items.Item%016X", i));
    item.SetString("ClassName", "TTextureItem");
    item.SetString("Caption", shape.captionBytes > 0 ? std::string(shape.captionBytes, 'c') : Format("Item %d", i));
    Place(item, shape.layout, i);
    return item;
  };
  for (int i = 0; i < shape.textures; ++i, ++index) {
    section(index);
    AddProjectMember(writer, Format("Item%016X.raw", index), SmallRawPicture(index));
  }
  for (int i = 0; i < shape.emptyItems; ++i, ++index) section(index);
  for (int i = 0; i < shape.emptyMembers; ++i) AddProjectMember(writer, Format("unused%06d", i), "");
  TMemoryStream text;
  config.SaveToStream(text);
  AddProjectMember(writer, "config.mcf",
            std::string(reinterpret_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
  writer.Finish();
  return file;
}

// What single actions cost on an opened project, each measured by the probe's "actions" mode
// (gui_probe/action_probe.h): processor time and longest GUI gap, per repetition of the action.
struct TActionFigures {
  double cpuMs = -1, gapMs = -1;
};
using TActionRuns = std::map<std::string, TActionFigures>;

TActionRuns ActInProbe(const std::string& file, const std::string& actions) {
  const std::string command = BenchDir() + "tsq_bench_gui_probe actions " + file + " " + actions;
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw Exception("cannot start " + command);
  TActionRuns runs;
  char line[512];
  while (std::fgets(line, sizeof line, output)) {
    std::istringstream in(line);
    std::string tag, name;
    TActionFigures figures;
    int times = 0;
    if (in >> tag >> name >> figures.cpuMs >> figures.gapMs >> times && tag == "action" && times > 0) {
      figures.cpuMs /= times;
      runs[name] = figures;
    }
  }
  if (pclose(output) != 0 || runs.size() != static_cast<size_t>(std::count(actions.begin(), actions.end(), ' ') + 1))
    throw Exception("the probe did not do " + actions + " on " + file);
  return runs;
}

// The projects, written once and opened once each when the first row asks.
struct TManyItemsRuns {
  std::string dir;
  std::unique_ptr<TProbeWindowManager> manager;
  TProjectOpenFigures empty, items1000, items5000, textures400, textures2000, caption;
  TProjectOpenFigures cascade1000, cascade5000, cascade10000, onePlace1000, onePlace5000;
  // The actions at 10,000 and at 5,000 items (the deletes), and the same at 1,000 for growth.
  TActionRuns actions10000, actions5000, actions1000;
  bool ran = false;

  void RunOnce() {
    if (ran) return;
    ran = true;
    char pattern[] = "/tmp/tsq-many-items-XXXXXX";
    if (!mkdtemp(pattern)) throw Exception("no scratch folder");
    dir = pattern;
    manager = std::make_unique<TProbeWindowManager>();
    auto open = [&](const char* name, const TProjectShape& shape) {
      const TProjectShape scaled{BenchCount(shape.textures), BenchCount(shape.emptyItems),
                                 BenchCount(shape.emptyMembers), shape.captionBytes, shape.layout};
      const std::string file = WriteProject(dir + "/" + name, scaled);
      // Kept for opening them in another build beside this one.
      if (const char* keep = std::getenv("TSQ_MANY_ITEMS_KEEP"))
        std::filesystem::copy_file(file, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
      return OpenProjectInProbe(file);
    };
    empty = open("empty.tsqp", {});
    items1000 = open("items1000.tsqp", {0, 1000});
    items5000 = open("items5000.tsqp", {0, 5000});
    textures400 = open("textures400.tsqp", {400});
    textures2000 = open("textures2000.tsqp", {2000, 0, 20000});
    caption = open("caption.tsqp", {0, 1, 0, size_t{16} << 20});
    cascade1000 = open("cascade1000.tsqp", {0, 1000, 0, 0, TLayout::kCascade});
    cascade5000 = open("cascade5000.tsqp", {0, 5000, 0, 0, TLayout::kCascade});
    cascade10000 = open("cascade10000.tsqp", {0, 10000, 0, 0, TLayout::kCascade});
    onePlace1000 = open("oneplace1000.tsqp", {0, 1000, 0, 0, TLayout::kOnePlace});
    onePlace5000 = open("oneplace5000.tsqp", {0, 5000, 0, 0, TLayout::kOnePlace});
    actions10000 = ActInProbe(dir + "/cascade10000.tsqp", "menu tabs wheel clear");
    // A smoke run's projects hold a hundredth of the items: it deletes as many fewer.
    const std::string deletes = Format("deletes:%d", BenchCount(1000));
    actions5000 = ActInProbe(dir + "/cascade5000.tsqp", deletes);
    actions1000 = ActInProbe(dir + "/cascade1000.tsqp", "menu tabs wheel " + deletes);
    manager.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

TBenchFigures Once(double ours, double baseline) { return {ours, baseline, ours, ours}; }

const TBenchRegistrar manyItems("many items", [](std::vector<TBenchCase>& cases) {
  auto runs = std::make_shared<TManyItemsRuns>();
  TBenchCase items{"open a project of 5,000 empty texture items: processor time, vs 1,000", "5,000", nullptr,
                   nullptr, "the same of 1,000 items", 7};
  items.goalIsRatio = true;
  items.figures = [runs] {
    runs->RunOnce();
    return Once(runs->items5000.cpuMs, runs->items1000.cpuMs);
  };
  items.note = [runs] {
    return Format("5,000 items: %.0f ms processor time (goal 10,000), longest GUI gap %.0f ms; 1,000 items: %.0f "
                  "ms; an empty project %.0f ms",
                  runs->items5000.cpuMs, runs->items5000.gapMs, runs->items1000.cpuMs, runs->empty.cpuMs);
  };
  cases.push_back(std::move(items));

  // The layouts that put the windows in view: the cost of each as the count grows.
  const struct {
    const char* name;
    const char* size;
    TProjectOpenFigures TManyItemsRuns::*project;
    TProjectOpenFigures TManyItemsRuns::*against;
    const char* baseline;
    double goal;
  } growth[] = {
      {"open 5,000 empty items, cascade layout: processor time, vs 1,000", "5,000", &TManyItemsRuns::cascade5000,
       &TManyItemsRuns::cascade1000, "the same of 1,000 items", 6},
      {"open 5,000 empty items at one place: processor time, vs 1,000", "5,000", &TManyItemsRuns::onePlace5000,
       &TManyItemsRuns::onePlace1000, "the same of 1,000 items", 6},
      {"open 10,000 empty items, cascade layout: processor time, vs 5,000", "10,000", &TManyItemsRuns::cascade10000,
       &TManyItemsRuns::cascade5000, "the same of 5,000 items", 2.3},
  };
  for (const auto& row : growth) {
    TBenchCase bench{row.name, row.size, nullptr, nullptr, row.baseline, row.goal};
    bench.goalIsRatio = true;
    bench.figures = [runs, project = row.project, against = row.against] {
      runs->RunOnce();
      return Once(((*runs).*project).cpuMs, ((*runs).*against).cpuMs);
    };
    bench.note = [runs, project = row.project] {
      return Format("%.0f ms processor time (goal 6,000 at 5,000), longest GUI gap %.0f ms",
                    ((*runs).*project).cpuMs, ((*runs).*project).gapMs);
    };
    cases.push_back(std::move(bench));
  }
  TBenchCase gap{"open 5,000 empty items, cascade layout: longest GUI gap", "5,000", nullptr, nullptr,
                 "an empty project", 100};
  gap.figures = [runs] {
    runs->RunOnce();
    return Once(runs->cascade5000.gapMs, runs->empty.gapMs);
  };
  cases.push_back(std::move(gap));

  // Rows against the opening of an empty project: a figure of one run, bounded by its goal.
  const struct {
    const char* name;
    const char* size;
    TProjectOpenFigures TManyItemsRuns::*project;
    double TProjectOpenFigures::*figure;
    double goal;
  } againstEmpty[] = {
      {"open 400 textures of 16×16: processor time until idle", "400", &TManyItemsRuns::textures400,
       &TProjectOpenFigures::cpuMs, 2000},
      {"open 2,000 textures (+20,000 empty members) until idle: processor time", "2,000",
       &TManyItemsRuns::textures2000, &TProjectOpenFigures::cpuMs, 8000},
      {"open 2,000 textures (+20,000 empty members): longest GUI gap", "2,000", &TManyItemsRuns::textures2000,
       &TProjectOpenFigures::gapMs, 100},
  };
  for (const auto& row : againstEmpty) {
    TBenchCase bench{row.name, row.size, nullptr, nullptr, "an empty project", row.goal};
    bench.figures = [runs, project = row.project, figure = row.figure] {
      runs->RunOnce();
      return Once((*runs).*project.*figure, runs->empty.*figure);
    };
    cases.push_back(std::move(bench));
  }
  cases[cases.size() - 2].note = [runs] {
    return Format("2,000 textures: idle after %.0f ms, project file %.0f KiB", runs->textures2000.wallMs,
                  runs->textures2000.fileKiB);
  };

  // Single actions on the cascade's canvas: each costs what it changes, not a visit to every window.
  const struct {
    const char* name;
    const char* size;
    TActionRuns TManyItemsRuns::*project;
    const char* action;
    TActionRuns TManyItemsRuns::*against;
    const char* baseline;
    double goal;
  } actionRows[] = {
      {"context menu opened and closed (Shift+F10, Escape), 10,000 items, cascade: processor time", "10,000",
       &TManyItemsRuns::actions10000, "menu", &TManyItemsRuns::actions1000, "the same at 1,000 items", 20},
      {"delete 1,000 of 5,000 items one by one, cascade: processor time", "5,000", &TManyItemsRuns::actions5000,
       "deletes", &TManyItemsRuns::actions1000, "1,000 of 1,000", 10000},
      {"50 Tabs, 10,000 items, cascade: processor time", "10,000", &TManyItemsRuns::actions10000, "tabs",
       &TManyItemsRuns::actions1000, "the same at 1,000 items", 0},
      {"80 wheel steps, 10,000 items, cascade: processor time", "10,000", &TManyItemsRuns::actions10000, "wheel",
       &TManyItemsRuns::actions1000, "the same at 1,000 items", 0},
      {"Ctrl+Delete of 10,000 items, cascade: longest GUI gap", "10,000", &TManyItemsRuns::actions10000, "clear",
       nullptr, "—", 0},
  };
  for (const auto& row : actionRows) {
    TBenchCase bench{row.name, row.size, nullptr, nullptr, row.baseline, row.goal};
    const bool gapRow = row.against == nullptr;
    bench.figures = [runs, project = row.project, against = row.against, action = std::string(row.action), gapRow] {
      runs->RunOnce();
      const TActionFigures& ours = ((*runs).*project).at(action);
      if (gapRow) return Once(ours.gapMs, ours.gapMs);
      return Once(ours.cpuMs, ((*runs).*against).at(action).cpuMs);
    };
    bench.note = [runs, project = row.project, action = std::string(row.action)] {
      const TActionFigures& ours = ((*runs).*project).at(action);
      return Format("%.1f ms processor time, longest GUI gap %.0f ms", ours.cpuMs, ours.gapMs);
    };
    cases.push_back(std::move(bench));
  }

  TBenchCase caption{"16 MB caption: resident memory added", "16 MiB", nullptr, nullptr, "the project file", 3};
  caption.unit = "KiB";
  caption.goalIsRatio = true;
  caption.figures = [runs] {
    runs->RunOnce();
    return Once(runs->caption.residentKiB, runs->caption.fileKiB);
  };
  cases.push_back(std::move(caption));
});

}  // namespace
}  // namespace tsq::bench
