// A Gaussian blur of σ 4 at 4096²: the blur item recomputing after a change (two separable
// passes on the render thread, its preview, the update protocol) against ImageMagick's
// `-blur 0x4` of the same pixels from a raw file into a raw file. Both blur over 12 texels a
// side (ImageMagick picks its reach from σ itself).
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

constexpr int kSize = 4096;
// σ 4 both ways; the two values keep each round a recomputation.
constexpr float kVariance[] = {16.0f, 16.0001f};

struct TBlurAgainstImageMagick {
  TItemPtr<TTextureItem> texture = CreateItem<TTextureItem>();
  TItemPtr<TBlurGenerator> blur = CreateItem<TBlurGenerator>();
  std::string raw, theirs;
  int side = 0;

  TBlurAgainstImageMagick() {
    const std::string dir = TItemBenchWorld::Get().Dir();
    raw = dir + "/blur_source.rgba";
    theirs = dir + "/blur_imagemagick.rgba";
    TglBitmapData picture;
    FillBenchImage(picture, kSize, tfRGBA8ub4);
    {
      TFileStream out(raw, fmCreate);
      out.WriteBuffer(picture.Data(), picture.DataSize());
    }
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
    TItemBenchWorld::Get().WaitIdle(*blur);
  }

  void Ours() {
    blur->SetVariance(kVariance[side ^= 1]);
    TItemBenchWorld::Get().WaitIdle(*blur);
    if (!blur->Preview()) throw Exception("the blur has no preview");
  }

  void Theirs() const {
    const std::string command =
        Format("convert -size %dx%d -depth 8 rgba:%s -blur 0x4 rgba:%s", kSize, kSize, raw.c_str(), theirs.c_str());
    if (std::system(command.c_str()) != 0) throw Exception("ImageMagick failed: " + command);
  }
};

const TBenchRegistrar blurImageMagick("blur vs ImageMagick", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  auto c = std::make_shared<TBlurAgainstImageMagick>();
  cases.push_back({"blur σ 4 (Gaussian, radius 12, exponent 1), change to preview", SizeName(kSize),
                   [c] { c->Ours(); }, [c] { c->Theirs(); }, "ImageMagick convert -blur 0x4, raw to raw", 0.5});
});

}  // namespace
}  // namespace tsq::bench
