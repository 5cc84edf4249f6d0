// Saving a large result as PNG: the item's own save (the pixels read back on the render thread,
// then encoded beside the GUI thread) against ImageMagick writing the same pixels as PNG from a
// raw file. The saved picture must read back equal.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_driver.h"
#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/stream.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "items/item_class.h"
#include "items/texture_item.h"

namespace tsq::bench {
namespace {

constexpr int kSize = 4096;

int64_t FileSize(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

std::string PixelsOf(const TglBitmapData& data) {
  return std::string(reinterpret_cast<const char*>(data.Data()), static_cast<size_t>(data.DataSize()));
}

struct TPngSave {
  TItemPtr<> item = ItemClassOf<TTextureItem>().Create();
  std::string pixels;  // the item's result as the render thread holds it
  std::string raw, ours, theirs;

  TPngSave() {
    const std::string dir = TItemBenchWorld::Get().Dir();
    raw = dir + "/result.rgba";
    ours = dir + "/ours.png";
    theirs = dir + "/imagemagick.png";
    TglBitmapData picture;
    FillBenchImage(picture, kSize, tfRGBA8ub4);
    TMemoryStream stream;
    picture.SaveToStream(stream, ftRAW);
    stream.SetPosition(0);
    auto& texture = static_cast<TTextureItem&>(*item);
    texture.LoadFromStream(stream);
    TItemBenchWorld::Get().WaitIdle(texture);
    pixels = ReadBack(ftRAW);
    TFileStream rgba(raw, fmCreate);
    rgba.WriteBuffer(pixels.data(), static_cast<int64_t>(pixels.size()));
  }

  std::string ReadBack(TglBitmapFileType type) {
    TMemoryStream stream;
    static_cast<TItem2D&>(*item).SaveToStream(stream, type);
    stream.SetPosition(0);
    TglBitmapData data;
    data.LoadFromStream(stream);
    data.ConvertTo(tfRGBA8ub4);
    return PixelsOf(data);
  }

  void Ours() {
    TFileStream stream(ours, fmCreate);
    static_cast<TItem2D&>(*item).SaveToStream(stream, ftPNG);
  }

  void Theirs() {
    const std::string command =
        Format("convert -size %dx%d -depth 8 rgba:%s %s", kSize, kSize, raw.c_str(), theirs.c_str());
    if (std::system(command.c_str()) != 0) throw Exception("ImageMagick failed: " + command);
  }

  std::string Note() const {
    TglBitmapData saved;
    saved.LoadFromFile(ours);
    saved.ConvertTo(tfRGBA8ub4);
    const bool equal = PixelsOf(saved) == pixels;
    return Format("ours %.1f MB, ImageMagick's %.1f MB; ours reads back %s", FileSize(ours) / 1e6,
                  FileSize(theirs) / 1e6, equal ? "equal" : "DIFFERENT");
  }
};

const TBenchRegistrar pngSave("PNG save", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  auto save = std::make_shared<TPngSave>();
  cases.push_back({"save a result as PNG (RGBA8)", SizeName(kSize), [save] { save->Ours(); },
                   [save] { save->Theirs(); }, "ImageMagick convert of the same pixels", 1.0,
                   [save] { return save->Note(); }});
});

}  // namespace
}  // namespace tsq::bench
