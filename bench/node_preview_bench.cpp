// The node preview: how true it is to its item and what it costs.
//
// True: stripes on every fourth column and third row with a diagonal edge, at sizes that are no
// power-of-two multiple of the preview and at the extreme aspects, loaded as a texture and copied
// by a buffered item; the worst difference of either preview from an area average computed on
// the CPU, in 1/255.
//
// Cost: levels, hue/saturation and a normal map each changing one value at 4096² until their
// new node preview is there. The baseline is a bare copy pass of a 4096² texture, the same GL
// work in every build of the program: it tells the machine's pace at that moment, so that the
// update's ratio to it can be set beside the same ratio of another build (the code before the
// node preview's reduction, built apart), even when the machine's load differs between the two
// runs. And the reduction of a 4096² result on its own, against the levels update it ends; and
// the ten reductions of a chain of ten pass-through items at 4096² (results without mipmaps, as
// items have them unless something draws them minified), against the update at the chain's
// head that ends in them.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_gl.h"
#include "bench_pass_item.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/format_descriptor.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "items/hue_saturation_filter.h"
#include "items/level_filter.h"
#include "items/normal_map_generator.h"
#include "items/texture_item.h"
#include "tests/items/area_average_reference.h"
#if __has_include("items/preview_reduction.h")
#include "items/preview_layout.h"
#include "items/preview_reduction.h"
#include "render/context_objects.h"
#define TSQ_BENCH_AREA_REDUCTION 1
#endif

namespace tsq::bench {
namespace {

const int kUpdateSize = BenchSide(4096);

TItemPtr<TTextureItem> LoadTexture(TglBitmapData& picture, const std::string& name) {
  const std::string file = TItemBenchWorld::Get().Dir() + "/" + name + ".raw";
  {
    TFileStream out(file, fmCreate);
    picture.SaveToStream(out, ftRAW);
  }
  auto item = CreateItem<TTextureItem>();
  item->LoadFromFile(file, picture.Format());
  TItemBenchWorld::Get().WaitIdle(*item);
  return item;
}

// ---- how true the preview is

struct TPictureSize {
  int width, height;
};
// Up to the largest texture side llvmpipe takes (16384).
constexpr TPictureSize kPreviewSizes[] = {{3000, 3000}, {2500, 2500}, {1500, 1500}, {1023, 77},  {1, 4096},
                                          {4096, 1},    {4097, 4097}, {8192, 8192}, {16384, 48}, {48, 16384},
                                          {300, 2}};

double PreviewDeviation(const TPictureSize& size) {
  auto picture = test::StripesPicture(BenchSide(size.width), BenchSide(size.height));
  auto texture = LoadTexture(*picture, "stripes");
  auto copy = CreateItem<TBenchPassItem>();
  copy->SetSource(0, texture.get());
  TItemBenchWorld::Get().WaitIdle(*copy);
  double worst = 0;
  for (const TItem2D* item : {static_cast<const TItem2D*>(texture.get()), static_cast<const TItem2D*>(copy.get())}) {
    if (!item->Preview()) throw Exception("no node preview at " + std::to_string(size.width));
    worst = std::max(worst, test::WorstDeviation(*picture, *item->Preview()));
  }
  return worst;
}

const TBenchRegistrar trueness("node preview", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  auto worstSize = std::make_shared<std::string>();
  TBenchCase c;
  c.name = "node preview of stripes vs an area average, every size and aspect";
  c.size = "1×4096 … 8192²";
  c.baselineName = "area average on the CPU";
  c.unit = "/255";
  c.goal = 2;
  c.figures = [worstSize] {
    TBenchFigures f;
    f.oursMin = 1e9;
    for (const TPictureSize& size : kPreviewSizes) {
      const double deviation = PreviewDeviation(size);
      f.oursMin = std::min(f.oursMin, deviation);
      if (deviation >= f.ours) {
        f.ours = deviation;
        *worstSize = std::to_string(size.width) + "×" + std::to_string(size.height);
      }
    }
    f.oursMax = f.ours;
    return f;
  };
  c.note = [worstSize] { return "node preview: the worst deviation is at " + *worstSize; };
  cases.push_back(std::move(c));
});

// ---- what the preview costs

// A copy pass of a 4096² texture into another in bare GL, finished.
struct TBareCopy {
  GLuint source = 0, target = 0, framebuffer = 0;

  TBareCopy() {
    TBenchGL::Context();
    TglBitmapData picture;
    FillBenchImage(picture, kUpdateSize, tfRGBA8ub4);
    gl::glGenTextures(1, &source);
    gl::glBindTexture(GL_TEXTURE_2D, source);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kUpdateSize, kUpdateSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.Data());
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::glGenTextures(1, &target);
    gl::glBindTexture(GL_TEXTURE_2D, target);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kUpdateSize, kUpdateSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glGenFramebuffers(1, &framebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void Run() const {
    TBenchGL::Context();
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::glViewport(0, 0, kUpdateSize, kUpdateSize);
    gl::glMatrixMode(GL_PROJECTION);
    gl::glLoadIdentity();
    gl::glOrtho(0, 1, 0, 1, -1, 1);
    gl::glMatrixMode(GL_MODELVIEW);
    gl::glLoadIdentity();
    gl::glEnable(GL_TEXTURE_2D);
    gl::glBindTexture(GL_TEXTURE_2D, source);
    gl::glBegin(GL_QUADS);
    gl::glTexCoord2f(0, 0), gl::glVertex2f(0, 0);
    gl::glTexCoord2f(1, 0), gl::glVertex2f(1, 0);
    gl::glTexCoord2f(1, 1), gl::glVertex2f(1, 1);
    gl::glTexCoord2f(0, 1), gl::glVertex2f(0, 1);
    gl::glEnd();
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glDisable(GL_TEXTURE_2D);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glFinish();
  }
};

// One item changing a value back and forth until it has its new node preview.
struct TUpdate {
  TItemPtr<TTextureItem> source;
  TItemPtr<TItem2D> item;
  std::function<void(TItem2D&, int)> change;
  int side = 0;

  void Run() {
    change(*item, side ^= 1);
    TItemBenchWorld::Get().WaitIdle(*item);
    if (!item->Preview()) throw Exception("the item has no node preview");
  }
};

template <class Item>
std::shared_ptr<TUpdate> MakeUpdate(TglBitmapFormat format, std::function<void(Item&, int)> change) {
  auto update = std::make_shared<TUpdate>();
  TglBitmapData picture;
  FillBenchImage(picture, kUpdateSize, format);
  update->source = LoadTexture(picture, "update source");
  auto item = CreateItem<Item>();
  item->SetSource(0, update->source.get());
  update->change = [change](TItem2D& target, int side) { change(static_cast<Item&>(target), side); };
  update->change(*item, 0);
  update->item = std::move(item);
  TItemBenchWorld::Get().WaitIdle(*update->item);
  return update;
}

double MedianMs(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <class Work>
double TimeMs(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

#ifdef TSQ_BENCH_AREA_REDUCTION
// A filled 4096² source and ten pass-through items behind it, each with its node preview.
struct TPreviewChain {
  static constexpr int kLength = 10;
  std::vector<TItemPtr<TBenchPassItem>> items;

  TPreviewChain() {
    items.push_back(CreateItem<TBenchPassItem>(0));
    items[0]->WithUpdate(TItemProperties(), [&] {
      items[0]->SetFormat(tfRGBA8ub4);
      items[0]->SetSize(kUpdateSize, kUpdateSize);
    });
    for (int i = 0; i < kLength; ++i) {
      items.push_back(CreateItem<TBenchPassItem>(1));
      items.back()->SetSource(0, items[items.size() - 2].get());
    }
    Settle();
  }

  // A change at the head, until every item has its new result and preview.
  void Update() {
    items[0]->SetGain(items[0]->Gain() == 1 ? 0.5f : 1);
    Settle();
  }

  void Settle() {
    for (auto& item : items) TItemBenchWorld::Get().WaitIdle(*item);
    if (!items.back()->Preview()) throw Exception("the chain's last item has no node preview");
  }

  // The reductions of the ten results, as their previews make them.
  void ReduceAll(TContextObjects& objects) {
    const TPreviewLayout layout = ComputePreviewLayout(kUpdateSize, kUpdateSize);
    for (size_t i = 1; i < items.size(); ++i) {
      TPreviewReduction reduction(objects, items[i]->GetTextureID(), kUpdateSize, kUpdateSize, layout.Width,
                                  layout.Height);
    }
  }
};

// Reductions timed in alternation with the updates they end, over seven rounds: ours are the
// reductions, the baseline the updates. The reductions' GL objects are of the benchmark's own
// context.
template <class Update, class Reduce>
TBenchFigures ReductionsBesideUpdates(Update&& update, Reduce&& reduce, TContextObjects* alsoFree = nullptr) {
  std::vector<double> reductions, updates;
  TContextObjects objects;
  for (int round = 0; round < 7; ++round) {
    updates.push_back(TimeMs(update));
    TBenchGL::Context();
    gl::glFinish();
    reductions.push_back(TimeMs([&] {
      reduce(objects);
      gl::glFinish();
    }));
  }
  TBenchGL::Context();
  objects.Free();
  if (alsoFree) alsoFree->Free();
  TBenchFigures f;
  f.ours = MedianMs(reductions);
  f.baseline = MedianMs(updates);
  f.oursMin = *std::min_element(reductions.begin(), reductions.end());
  f.oursMax = *std::max_element(reductions.begin(), reductions.end());
  return f;
}

void AddChainShareCase(std::vector<TBenchCase>& cases) {
  auto chain = std::make_shared<TPreviewChain>();
  TBenchCase share;
  share.name = "node previews' share of a chain-of-10 update (ten reductions vs the update at the head)";
  share.size = SizeName(kUpdateSize);
  share.baselineName = "update at the head of 10 pass-through items";
  share.goal = 0.10;
  share.goalIsRatio = true;
  share.figures = [chain] {
    return ReductionsBesideUpdates([&] { chain->Update(); },
                                   [&](TContextObjects& objects) { chain->ReduceAll(objects); });
  };
  cases.push_back(std::move(share));
}

// A 4096² texture with its mipmaps and the same without: what the mipmaps save the reduction.
// At 4096² the preview's pixels fall on no block edges, so both read level 0 today; a reduction
// that takes the blocks each pixel covers whole from a mip level would show here.
void AddMipmapCase(std::vector<TBenchCase>& cases) {
  TglBitmapData picture;
  FillBenchImage(picture, kUpdateSize, tfRGBA8ub4);
  auto plain = std::make_shared<TItemPtr<TTextureItem>>(LoadTexture(picture, "plain"));
  auto withMipmaps = std::make_shared<TItemPtr<TTextureItem>>(CreateItem<TTextureItem>());
  (*withMipmaps)->AddMipmapUser();  // loaded with its mipmaps
  {
    const std::string file = TItemBenchWorld::Get().Dir() + "/mipmapped.raw";
    {
      TFileStream out(file, fmCreate);
      picture.SaveToStream(out, ftRAW);
    }
    (*withMipmaps)->LoadFromFile(file, picture.Format());
  }
  TItemBenchWorld::Get().WaitIdle(**withMipmaps);
  TBenchCase c;
  c.name = "node preview reduction of a 4096² texture with mipmaps vs without";
  c.size = SizeName(kUpdateSize);
  c.baselineName = "the same reduction from level 0";
  c.figures = [plain, withMipmaps] {
    const TPreviewLayout layout = ComputePreviewLayout(kUpdateSize, kUpdateSize);
    auto reduce = [&](const TTextureItem& item) {
      return [&](TContextObjects& objects) {
        TPreviewReduction reduction(objects, item.GetTextureID(), kUpdateSize, kUpdateSize, layout.Width,
                                    layout.Height);
      };
    };
    TContextObjects levelZero;
    return ReductionsBesideUpdates(
        [&] {
          TBenchGL::Context();
          reduce(**plain)(levelZero);
          gl::glFinish();
        },
        reduce(**withMipmaps), &levelZero);
  };
  cases.push_back(std::move(c));
}
#endif

const TBenchRegistrar cost("node preview cost", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  auto copy = std::make_shared<TBareCopy>();
  const char* baseline = "bare GL copy pass of 4096² (the machine's pace)";
  const std::string size = SizeName(kUpdateSize);
  auto levels = MakeUpdate<TLevelFilter>(tfRGBA8ub4, [](TLevelFilter& f, int side) { f.SetOutputMax(side ? 0.8f : 0.9f); });
  cases.push_back({"levels change with its node preview", size, [levels] { levels->Run(); }, [copy] { copy->Run(); },
                   baseline});
  auto hue = MakeUpdate<THueSaturationFilter>(tfRGBA8ub4, [](THueSaturationFilter& f, int side) { f.SetHue(side ? 0.2f : 0.1f); });
  cases.push_back({"hue/sat change with its node preview", size, [hue] { hue->Run(); }, [copy] { copy->Run(); },
                   baseline});
  auto normals = MakeUpdate<TNormalMapGenerator>(tfLuminance8ub1, [](TNormalMapGenerator& g, int side) { g.SetLevel(side ? 2.0f : 1.0f); });
  cases.push_back({"normal map change with its node preview", size, [normals] { normals->Run(); },
                   [copy] { copy->Run(); }, baseline});
#ifdef TSQ_BENCH_AREA_REDUCTION
  // The reduction on its own, on the levels' result, against the levels update it ends; both
  // timed in alternation over the rounds.
  TBenchCase share;
  share.name = "node preview reduction of a 4096² result vs the levels update it ends";
  share.size = size;
  share.baselineName = "levels change with its node preview";
  share.goal = 0.05;
  share.goalIsRatio = true;
  share.figures = [levels] {
    const TPreviewLayout layout = ComputePreviewLayout(kUpdateSize, kUpdateSize);
    return ReductionsBesideUpdates([&] { levels->Run(); }, [&](TContextObjects& objects) {
      TPreviewReduction reduction(objects, levels->item->GetTextureID(), kUpdateSize, kUpdateSize, layout.Width,
                                  layout.Height);
    });
  };
  cases.push_back(std::move(share));
  AddChainShareCase(cases);
  AddMipmapCase(cases);
#endif
});

}  // namespace
}  // namespace tsq::bench
