// A Gaussian blur of σ 4 at 4096²: the blur item recomputing after a change as the user sees
// it, shown in the preview window (two separable passes on the render thread, the result's
// mipmaps that the preview window samples, its node preview, the update protocol), against
// ImageMagick's `-blur 0x4` of the same pixels on the work alone: read from its own pixel cache
// (.mpc, made once, which it maps instead of decoding) and written nowhere (null:). Both blur
// over 12 texels a side (ImageMagick picks its reach from σ itself).
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_driver.h"
#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/stream.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "items/blur_generator.h"
#include "items/item_class.h"
#include "items/texture_item.h"

namespace tsq::bench {
namespace {

const int kSize = BenchSide(4096);
// σ 4 both ways; the two values keep each round a recomputation.
constexpr float kVariance[] = {16.0f, 16.0001f};

struct TBlurAgainstImageMagick {
  TItemPtr<TTextureItem> texture = CreateItem<TTextureItem>();
  TItemPtr<TBlurGenerator> blur = CreateItem<TBlurGenerator>();
  std::string raw, cache;
  int side = 0;

  TBlurAgainstImageMagick() {
    const std::string dir = TItemBenchWorld::Get().Dir();
    raw = dir + "/blur_source.rgba";
    cache = dir + "/blur_source.mpc";
    TglBitmapData picture;
    FillBenchImage(picture, kSize, tfRGBA8ub4);
    {
      TFileStream out(raw, fmCreate);
      out.WriteBuffer(picture.Data(), picture.DataSize());
    }
    RunImageMagick(Format("convert -size %dx%d -depth 8 rgba:%s %s", kSize, kSize, raw.c_str(), cache.c_str()));
    TMemoryStream stream;
    picture.SaveToStream(stream, ftRAW);
    stream.SetPosition(0);
    texture->LoadFromStream(stream);
    TItemBenchWorld::Get().WaitIdle(*texture);
    blur->SetBlurType(btGaussian);
    blur->SetRadius(12);
    blur->SetStepSize(1);
    blur->SetValueExp(1);
    blur->SetVariance(kVariance[0]);
    blur->SetSource(0, texture.get());
    // What the preview window does with the item it shows: it samples the result minified.
    blur->AddMipmapUser();
    TItemBenchWorld::Get().WaitIdle(*blur);
  }

  void Ours() {
    blur->SetVariance(kVariance[side ^= 1]);
    TItemBenchWorld::Get().WaitIdle(*blur);
    if (!blur->Preview()) throw Exception("the blur has no preview");
  }

  ~TBlurAgainstImageMagick() { blur->RemoveMipmapUser(); }

  void Theirs() const { RunImageMagick(Format("convert %s -blur 0x4 null:", cache.c_str())); }

  static void RunImageMagick(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw Exception("ImageMagick failed: " + command);
  }
};

const TBenchRegistrar blurImageMagick("blur vs ImageMagick", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  auto c = std::make_shared<TBlurAgainstImageMagick>();
  cases.push_back({"blur σ 4 (Gaussian, radius 12, exponent 1), shown in the preview, change to preview",
                   SizeName(kSize), [c] { c->Ours(); }, [c] { c->Theirs(); },
                   "ImageMagick convert -blur 0x4, its .mpc to null:", 0.3});
});

}  // namespace
}  // namespace tsq::bench
