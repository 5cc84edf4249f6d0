// How the running program feels while it works: the program's own forms, items and main loop,
// made as the program makes them, measured from inside. Run by the GUI benchmarks of tsq_bench
// (gui_bench.cpp) as a process of its own, so that the processor time it reports is the
// program's alone. Prints one line per figure on stdout:
//
//   tsq_bench_gui_probe gap PATH ROUNDS  "gap <path> <longest gap on the path> <longest gap while
//                                        nothing computes> <time the path took>", in ms, per
//                                        round; the paths are those of gap_paths.h
//   tsq_bench_gui_probe idle SECONDS     "idle <shown> <percent of one core>" for no item shown, a
//                                        2D item, then a 3D preview item
//   tsq_bench_gui_probe open PROJECT     opening a project file until idle (open_probe.h)
//   tsq_bench_gui_probe actions PROJECT ACTION...
//                                        single actions on the opened project's canvas
//                                        (action_probe.h)
//
// The gap is measured with a 1 ms timer in the main loop: the longest time between two of its
// ticks is the longest time a click would have waited for the GUI thread. With TSQ_PROBE_STACKS
// set, the GUI thread's stacks during long gaps go to stderr (probe_stacks.h).
#include <glib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "gl/gl_loader.h"
#include "action_probe.h"
#include "gap_paths.h"
#include "open_probe.h"
#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "kit/form_layout.h"
#include "kit/widget_set.h"
#include "probe_items.h"
#include "probe_loop.h"
#include "ui/gif_formats.h"
#include "ui/form_creation.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/startup.h"

namespace tsq::bench {
namespace {

// The processor time of the whole process (GUI thread, render thread, the GL driver's threads)
// over seconds of the main loop with nothing to do but show what is shown.
void PrintIdleCpu(const char* shown, double seconds) {
  SettleWindow();
  const auto start = Clock::now();
  const double cpuBefore = ProcessCpuMs();
  RunLoopFor(seconds * 1e3);
  const double percent = (ProcessCpuMs() - cpuBefore) / MsSince(start) * 100;
  std::printf("idle %s %.2f\n", shown, percent);
  std::fflush(stdout);
}

void MeasureIdle(const std::string& dir, double seconds) {
  // What the program prepares while it idles after its start is no part of its idling later.
  SettleStartUp();
  TTextureItem& texture = AddTexture(dir, 1024);
  RenderForm->SetItem(nullptr);
  RunLoopUntil([&] { return Settled(texture); });
  PrintIdleCpu("none", seconds);
  RenderForm->SetItem(&texture);
  SettleShown(texture);
  PrintIdleCpu("2D", seconds);
  auto& preview = AddItem<TItem3D>();
  preview.SetSource(0, &texture);
  RenderForm->SetItem(&preview);
  PrintIdleCpu("3D", seconds);
}

class TScratchDir {
public:
  TScratchDir() {
    char pattern[] = "/tmp/tsq-gui-probe-XXXXXX";
    if (!mkdtemp(pattern)) throw Exception("no scratch folder");
    path_ = pattern;
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

struct TScenario {
  std::string mode, path;
  double amount = 0;
  std::vector<std::string> actions;
  int exitCode = 0;
};

void RunScenario(const TScenario& scenario) {
  TScratchDir dir;
  if (scenario.mode == "gap") {
    MeasureGapPath(scenario.path, dir.Path(), static_cast<int>(scenario.amount));
  } else if (scenario.mode == "idle") {
    MeasureIdle(dir.Path(), scenario.amount);
  } else if (scenario.mode == "open") {
    MeasureOpen(scenario.path);
  } else if (scenario.mode == "actions") {
    MeasureActions(scenario.path, scenario.actions);
  } else {
    throw Exception("unknown measurement: " + scenario.mode);
  }
  ItemList().Clear();
  RunLoopUntil(AllSettled);
}

// The program's start-up without its log file, then the scenario inside the running main loop.
int Run(TScenario& scenario) {
  SetRequireFormLayouts(true);
  MountDataArchive(DataArchiveFileName(ExecutablePath()));
  RegisterItemClasses();
  RegisterAnimatedGifFormats();
  Application().Initialize();
  CreateProgramForms(Application());
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* s = static_cast<TScenario*>(data);
        try {
          RunScenario(*s);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "gui probe: %s\n", e.what());
          s->exitCode = 1;
        }
        Application().Terminate();
        return G_SOURCE_REMOVE;
      },
      &scenario);
  Application().Run();
  ItemList().Clear();
  FreeItemList();
  UnregisterItemClasses();
  FreeItemClassRegistry();
  ShutdownItemRendering();
  FreeProgramForms(Application());
  return scenario.exitCode;
}

}  // namespace
}  // namespace tsq::bench

int main(int argc, char** argv) {
  tsq::bench::TScenario scenario;
  if (argc == 4 && std::string(argv[1]) == "gap") {
    scenario.mode = argv[1];
    scenario.path = argv[2];
    scenario.amount = std::atof(argv[3]);
  } else if (argc == 3 && std::string(argv[1]) == "idle") {
    scenario.mode = argv[1];
    scenario.amount = std::atof(argv[2]);
  } else if (argc == 3 && std::string(argv[1]) == "open") {
    scenario.mode = argv[1];
    scenario.path = argv[2];
  } else if (argc >= 4 && std::string(argv[1]) == "actions") {
    scenario.mode = argv[1];
    scenario.path = argv[2];
    scenario.actions.assign(argv + 3, argv + argc);
  } else {
    std::fprintf(stderr, "usage: %s gap PATH ROUNDS | idle SECONDS | open PROJECT | actions PROJECT ACTION...\n", argv[0]);
    return 2;
  }
  tsq::MaskFloatingPointExceptions();
  try {
    tsq::InitializeWidgetSet();
    return tsq::bench::Run(scenario);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gui probe: %s\n", e.what());
    return 1;
  }
}
