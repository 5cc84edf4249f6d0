// How the running program feels while it works: the program's own forms, items and main loop,
// made as the program makes them, measured from inside. Run by the GUI benchmarks of tsq_bench
// (gui_bench.cpp) as a process of its own, so that the processor time it reports is the
// program's alone. Prints one line per figure on stdout:
//
//   tsq_bench_gui_probe gap ROUNDS   "gap <longest gap while a blur computes> <longest gap while
//                                    nothing computes> <time the blur took>", in ms, per round
//   tsq_bench_gui_probe idle SECONDS "idle <shown> <percent of one core>" for no item shown, a
//                                    2D item, then a 3D preview item
//
// The gap is measured with a 1 ms timer in the main loop: the longest time between two of its
// ticks is the longest time a click would have waited for the GUI thread.
#include <glib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/gl_loader.h"
#include "items/background_renderer.h"
#include "items/blur_generator.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "kit/form_layout.h"
#include "kit/widget_set.h"
#include "ui/animated_gif.h"
#include "ui/form_creation.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/renderer.h"
#include "ui/startup.h"

namespace tsq::bench {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the program's main loop (events, timers, the render thread's continuations, the idle
// handler that draws the preview) until done holds; a long grace guards against a hang only.
void RunLoopUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::minutes(3);
  while (!done()) {
    if (Clock::now() > deadline) throw Exception("the program did not get there in time");
    g_main_context_iteration(nullptr, TRUE);
  }
}

void RunLoopFor(double ms) {
  bool over = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(ms), [](gpointer over) -> gboolean {
        *static_cast<bool*>(over) = true;
        return G_SOURCE_REMOVE;
      },
      &over);
  RunLoopUntil([&] { return over; });
  (void)timer;
}

// Counts the preview window's frames.
class TFrameCounter {
public:
  TFrameCounter() {
    RenderForm->SetOnFrameDrawn([this] { ++frames_; });
  }
  ~TFrameCounter() { RenderForm->SetOnFrameDrawn(nullptr); }
  int Frames() const { return frames_; }

private:
  int frames_ = 0;
};

bool Settled(const TItem2D& item) { return item.Status() == isNormal && item.UpdateCount() == 0; }

// Runs the loop until item has its result and the preview has drawn it.
void SettleShown(const TItem2D& item) {
  TFrameCounter counter;
  int framesWhenSettled = -1;
  RunLoopUntil([&] {
    if (!Settled(item)) return false;
    if (framesWhenSettled < 0) framesWhenSettled = counter.Frames();
    return !RenderForm->FramePending() && counter.Frames() > framesWhenSettled;
  });
}

// Lets the last frames and continuations pass.
void SettleWindow() {
  RunLoopUntil([] { return !RenderForm->FramePending(); });
  RunLoopFor(200);
}

// The longest time between two ticks of a 1 ms timer while it runs.
class TGapWatch {
public:
  TGapWatch() { source_ = g_timeout_add(1, &TGapWatch::Tick, this); }
  ~TGapWatch() { g_source_remove(source_); }
  double LongestMs() const { return std::max(longestMs_, MsSince(last_)); }

private:
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<TGapWatch*>(data);
    self->longestMs_ = std::max(self->longestMs_, MsSince(self->last_));
    self->last_ = Clock::now();
    return G_SOURCE_CONTINUE;
  }

  guint source_ = 0;
  Clock::time_point last_ = Clock::now();
  double longestMs_ = 0;
};

// A user looking closer while the result is on its way: a wheel notch over the preview every
// 100 ms, in and out by turns, so that the preview has a frame to draw all the while.
class TZoomingUser {
public:
  TZoomingUser() { source_ = g_timeout_add(kStepMs, &TZoomingUser::Step, this); }
  ~TZoomingUser() { g_source_remove(source_); }

private:
  static constexpr guint kStepMs = 100;
  static gboolean Step(gpointer data) {
    auto* self = static_cast<TZoomingUser*>(data);
    if (TRenderer* renderer = RenderForm->Renderer()) renderer->MouseWheel(self->in_ ? 120.0f : -120.0f);
    self->in_ = !self->in_;
    return G_SOURCE_CONTINUE;
  }

  guint source_ = 0;
  bool in_ = true;
};

// A square picture of noise, so that a blur has something to average.
std::string WritePicture(const std::string& dir, int size) {
  TglBitmapBuffer pixels = AllocateBitmapBuffer(int64_t{size} * size * 4);
  std::minstd_rand random(7);
  for (int64_t i = 0; i < int64_t{size} * size * 4; ++i) pixels[i] = static_cast<uint8_t>(random());
  TglBitmapData picture;
  picture.SetData(std::move(pixels), tfRGBA8ub4, size, size);
  const std::string file = dir + "/noise" + std::to_string(size) + ".bmp";
  TFileStream stream(file, fmCreate);
  picture.SaveToStream(stream, ftBMP);
  return file;
}

template <class T>
T& AddItem() {
  const TItemClass* itemClass = FindItemClass(T::kClassName);
  if (!itemClass) throw Exception(std::string("no item class ") + T::kClassName);
  auto* item = dynamic_cast<T*>(ItemList().AddItem(*itemClass));
  if (!item) throw Exception(std::string("not made: ") + T::kClassName);
  return *item;
}

TTextureItem& AddTexture(const std::string& dir, int size) {
  auto& texture = AddItem<TTextureItem>();
  texture.LoadFromFile(WritePicture(dir, size), tfRGBA8ub4);
  return texture;
}

// Longest gap while a blur of a 4096² texture computes after a change of its radius, as a
// user's change in the settings form makes it, and then over as long with nothing computing;
// the user zooms the preview meanwhile in both.
void MeasureGaps(const std::string& dir, int rounds) {
  TTextureItem& texture = AddTexture(dir, 4096);
  auto& blur = AddItem<TBlurGenerator>();
  blur.SetSource(0, &texture);
  RenderForm->SetItem(&blur);
  SettleShown(blur);
  SettleWindow();
  for (int round = 0; round < rounds; ++round) {
    double computingGap, computingMs;
    {
      const auto start = Clock::now();
      TGapWatch watch;
      TZoomingUser user;
      blur.SetRadius(round % 2 == 0 ? 6.0f : 5.0f);
      SettleShown(blur);
      computingGap = watch.LongestMs();
      computingMs = MsSince(start);
    }
    SettleWindow();
    double idleGap;
    {
      TGapWatch watch;
      TZoomingUser user;
      RunLoopFor(computingMs);
      idleGap = watch.LongestMs();
    }
    std::printf("gap %.1f %.1f %.1f\n", computingGap, idleGap, computingMs);
    std::fflush(stdout);
  }
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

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

void RunScenario(const std::string& mode, double amount) {
  TScratchDir dir;
  if (mode == "gap")
    MeasureGaps(dir.Path(), static_cast<int>(amount));
  else if (mode == "idle")
    MeasureIdle(dir.Path(), amount);
  else
    throw Exception("unknown measurement: " + mode);
  ItemList().Clear();
}

// The program's start-up without its log file, then the scenario inside the running main loop.
int Run(const std::string& mode, double amount) {
  SetRequireFormLayouts(true);
  MountDataArchive(DataArchiveFileName(ExecutablePath()));
  RegisterItemClasses();
  RegisterAnimatedGifFormats();
  Application().Initialize();
  CreateProgramForms(Application());
  int exitCode = 0;
  struct TScenario {
    std::string mode;
    double amount;
    int* exitCode;
  } scenario{mode, amount, &exitCode};
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* s = static_cast<TScenario*>(data);
        try {
          RunScenario(s->mode, s->amount);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "gui probe: %s\n", e.what());
          *s->exitCode = 1;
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
  ShutdownBackgroundRenderer();
  FreeProgramForms(Application());
  return exitCode;
}

}  // namespace
}  // namespace tsq::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s gap ROUNDS | idle SECONDS\n", argv[0]);
    return 2;
  }
  tsq::MaskFloatingPointExceptions();
  try {
    tsq::InitializeWidgetSet();
    return tsq::bench::Run(argv[1], std::atof(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gui probe: %s\n", e.what());
    return 1;
  }
}
