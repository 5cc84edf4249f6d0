#include "gap_paths.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "bench/bench_smoke.h"
#include "foundation/stream.h"
#include "render/background_renderer.h"
#include "items/blur_generator.h"
#include "items/brightness_contrast_filter.h"
#include "items/custom_shader_item.h"
#include "items/picture_file_save.h"
#include "render/render_job_hook.h"
#include "items/texture_item.h"
#include "probe_items.h"
#include "probe_loop.h"
#include "probe_stacks.h"
#include "kit/input_block.h"
#include "ui/main_form.h"
#include "ui/render_form.h"

namespace tsq::bench {
namespace {

// One path: made once, then its rounds. Prepare runs before each round's measurement, Run is
// measured.
struct TGapPath {
  std::function<void(int round)> prepare = [](int) {};
  std::function<void(int round)> run;
};

// Returns once the render thread works on the item's content job, which its change posted.
void UntilRendering(const TItem2D& item, const std::function<void()>& change) {
  bool posted = false;
  TRenderJobHook previous = SetRenderJobHook([&](TRenderJobPoster poster, const char* job) {
    if (poster == &item && std::string(job) == "Render") posted = true;
  });
  change();
  RunLoopUntil([&] { return posted && BackgroundRenderProgress() % 2 == 1; });
  SetRenderJobHook(std::move(previous));
}

float NextRadius(int round) { return round % 2 == 0 ? 6.0f : 5.0f; }

// A radius the blur does not have yet: a fresh blur may already have the round's, and then no job
// would start.
float OtherRadius(const TBlurGenerator& blur) { return blur.Radius() == NextRadius(0) ? NextRadius(1) : NextRadius(0); }

// A 4096² texture and a blur of it, shown.
TBlurGenerator& BlurOfLargeTexture(const std::string& dir) {
  TTextureItem& texture = AddTexture(dir, BenchSide(4096));
  auto& blur = AddItem<TBlurGenerator>();
  blur.SetSource(0, &texture);
  RenderForm->SetItem(&blur);
  SettleShown(blur);
  return blur;
}

// A texture and count filters after it, each the next one's source; the last one shown.
std::vector<TBrightnessContrastFilter*> Chain(const std::string& dir, int size, int count) {
  TItem2D* source = &AddTexture(dir, size);
  std::vector<TBrightnessContrastFilter*> filters;
  for (int i = 0; i < count; ++i) {
    auto& filter = AddItem<TBrightnessContrastFilter>();
    filter.SetSource(0, source);
    filters.push_back(&filter);
    source = &filter;
  }
  RenderForm->SetItem(source);
  RunLoopUntil(AllSettled);
  return filters;
}

void SaveAs(TItem2D& item, const std::string& file, TglBitmapFileType type) {
  // As the save command does it.
  TInputBlock block;
  SavePictureFile(item, file, type);
}

TGapPath BlurPath(const std::string& dir) {
  TBlurGenerator* blur = &BlurOfLargeTexture(dir);
  return {.run = [blur](int round) {
    blur->SetRadius(NextRadius(round));
    SettleShown(*blur);
  }};
}

TGapPath ChainPath(const std::string& dir) {
  auto filters = Chain(dir, BenchSide(2048), 5);
  return {.run = [filters](int round) {
    filters.front()->SetBrightness(round % 2 == 0 ? 0.1f : 0.2f);
    RunLoopUntil(AllSettled);
    SettleShown(*filters.back());
  }};
}

TGapPath DeletePath(const std::string& dir) {
  TTextureItem* texture = &AddTexture(dir, BenchSide(4096));
  auto blur = std::make_shared<TBlurGenerator*>(nullptr);
  return {.prepare =
              [texture, blur](int) {
                *blur = &AddItem<TBlurGenerator>();
                (*blur)->SetSource(0, texture);
                RenderForm->SetItem(*blur);
                SettleShown(**blur);
              },
          .run =
              [blur](int) {
                UntilRendering(**blur, [&] { (*blur)->SetRadius(OtherRadius(**blur)); });
                RenderForm->SetItem(nullptr);
                ItemList().Remove(*blur);
                RunLoopUntil(AllSettled);
              }};
}

TGapPath AddCustomShaderPath(const std::string& dir) {
  TBlurGenerator* blur = &BlurOfLargeTexture(dir);
  auto added = std::make_shared<TItem*>(nullptr);
  return {.prepare =
              [added](int) {
                if (*added) ItemList().Remove(*added);
                *added = nullptr;
                RunLoopUntil(AllSettled);
              },
          .run =
              [blur, added](int round) {
                UntilRendering(*blur, [&] { blur->SetRadius(NextRadius(round)); });
                *added = &AddItem<TCustomShaderItem>();
                RunLoopUntil(AllSettled);
                SettleShown(*blur);
              }};
}

TGapPath SavePath(const std::string& dir, TglBitmapFileType type) {
  TBlurGenerator* blur = &BlurOfLargeTexture(dir);
  const std::string file = dir + "/saved";
  return {.run = [blur, file, type](int) { SaveAs(*blur, file, type); }};
}

// Saves the project and opens it again, the way open takes it.
TGapPath ProjectPath(const std::string& dir, std::function<void(const std::string& file)> open) {
  Chain(dir, BenchSide(2048), 9);
  const std::string file = dir + "/project.tsqp";
  return {.run = [file, open](int) {
    {
      TInputBlock block;
      ItemList().SaveToFile(file);
      RenderForm->SetItem(nullptr);
      open(file);
    }
    RunLoopUntil(AllSettled);
  }};
}

TGapPath LoadPngPath(const std::string& dir) {
  const std::string picture = WritePicture(dir, BenchSide(4096), ".png");
  auto texture = std::make_shared<TTextureItem*>(nullptr);
  return {.prepare =
              [texture](int) {
                if (*texture) ItemList().Remove(*texture);
                RunLoopUntil(AllSettled);
              },
          .run =
              [texture, picture](int) {
                *texture = &AddItem<TTextureItem>();
                (*texture)->LoadFromFile(picture, tfRGBA8ub4);
                RenderForm->SetItem(*texture);
                SettleShown(**texture);
              }};
}

struct TNamedPath {
  const char* name;
  std::function<TGapPath(const std::string& dir)> make;
};

const std::vector<TNamedPath>& Paths() {
  static const std::vector<TNamedPath> paths{
      {"blur", BlurPath},
      {"chain", ChainPath},
      {"delete", DeletePath},
      {"add-custom", AddCustomShaderPath},
      {"save-png", [](const std::string& dir) { return SavePath(dir, ftPNG); }},
      {"save-raw", [](const std::string& dir) { return SavePath(dir, ftRAW); }},
      // The list's own load, and "Open Project"'s, which makes the node windows once the items
      // are whole.
      {"project",
       [](const std::string& dir) {
         return ProjectPath(dir, [](const std::string& file) { ItemList().LoadFromFile(file); });
       }},
      {"open-project",
       [](const std::string& dir) {
         return ProjectPath(dir, [](const std::string& file) { MainForm->OpenProjectFile(file); });
       }},
      {"load-png", LoadPngPath},
  };
  return paths;
}

}  // namespace

std::vector<std::string> GapPathNames() {
  std::vector<std::string> names;
  for (const TNamedPath& path : Paths()) names.emplace_back(path.name);
  return names;
}

void MeasureGapPath(const std::string& name, const std::string& dir, int rounds) {
  const TNamedPath* named = nullptr;
  for (const TNamedPath& path : Paths())
    if (name == path.name) named = &path;
  if (!named) throw Exception("unknown path: " + name);
  // The render thread's start, once per run, is no part of a path; the program's preparation
  // while it idles after its start is not either, but each of its steps is one.
  WaitForRenderContext();
  std::fprintf(stderr, "longest gap while the program prepared at idle: %.1f ms\n", SettleStartUp());
  TGapPath path = named->make(dir);
  SettleWindow();
  for (int round = 0; round < rounds; ++round) {
    path.prepare(round);
    SettleWindow();
    double gap, ms;
    {
      const auto start = Clock::now();
      TGapWatch watch;
      TZoomingUser user;
      TGuiStackWatch stacks;
      path.run(round);
      gap = watch.LongestMs();
      ms = MsSince(start);
    }
    SettleWindow();
    double idleGap;
    {
      TGapWatch watch;
      TZoomingUser user;
      RunLoopFor(ms);
      idleGap = watch.LongestMs();
    }
    std::printf("gap %s %.1f %.1f %.1f\n", name.c_str(), gap, idleGap, ms);
    std::fflush(stdout);
  }
}

}  // namespace tsq::bench
