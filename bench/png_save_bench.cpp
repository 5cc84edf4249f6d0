// Saving a large result as PNG: the item's own save (the pixels read back on the render thread,
// then encoded beside the GUI thread, on every processor the process may use) against
// ImageMagick writing the same pixels as PNG from a raw file, at its default settings and with
// its resource limits raised so that it keeps the picture in memory. The saved picture must read
// back equal; the note gives both files' sizes and the size libpng makes at the level we write
// (zlib level 5, adaptive filters: the former single-threaded writer), which ours must not pass.
//
// 4096²: the bench picture (gradients and noise). 8192²: a plasma fractal made by ImageMagick
// with a fixed seed, whose clouds and fine grain compress like a photograph.
#include <png.h>
#include <sys/stat.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

int64_t FileSize(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

std::string PixelsOf(const TglBitmapData& data) {
  return std::string(reinterpret_cast<const char*>(data.Data()), static_cast<size_t>(data.DataSize()));
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw Exception("failed: " + command);
}

// An ImageMagick policy of its own in the scratch folder, read in place of the system's: its
// limits (256 MiB of memory, 1 GiB of disk) would have it page an 8192² picture through files.
std::string ImageMagickEnvironment(const std::string& dir) {
  const std::string policy = dir + "/policy.xml";
  Run("sed -E 's/(name=\"memory\" value=\")[^\"]*/\\12GiB/; s/(name=\"map\" value=\")[^\"]*/\\14GiB/; "
      "s/(name=\"disk\" value=\")[^\"]*/\\18GiB/; s/(name=\"area\" value=\")[^\"]*/\\11GP/' "
      "/etc/ImageMagick-6/policy.xml > " + policy);
  return "MAGICK_CONFIGURE_PATH=" + dir + " ";
}

// libpng's frame of setjmp holds nothing with a destructor.
void WriteLibpngLevel5(png_structp png, png_infop info, FILE* file, int size, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return;
  png_init_io(png, file);
  png_set_compression_level(png, 5);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
}

// The size of the file libpng writes of the RGBA pixels at zlib level 5 with adaptive filters.
int64_t LibpngLevel5Size(const std::string& pixels, int size, const std::string& file) {
  std::vector<png_bytep> rows(static_cast<size_t>(size));
  for (int y = 0; y < size; ++y)
    rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(const_cast<char*>(pixels.data())) + int64_t{y} * size * 4;
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw Exception("cannot write " + file);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  WriteLibpngLevel5(png, info, out, size, rows.data());
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
  return FileSize(file);
}

struct TPngSave {
  int size = 0;
  TItemPtr<> item = ItemClassOf<TTextureItem>().Create();
  std::string pixels;  // the item's result as the render thread holds it
  std::string raw, ours, theirs, imageMagick;
  int64_t libpngSize = -1;
  double libpngSeconds = 0;

  TPngSave(int size, const std::string& name, TglBitmapData& picture) : size(size) {
    const std::string dir = TItemBenchWorld::Get().Dir();
    raw = dir + "/" + name + ".rgba";
    ours = dir + "/" + name + "-ours.png";
    theirs = dir + "/" + name + "-imagemagick.png";
    imageMagick = ImageMagickEnvironment(dir);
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
    Run(imageMagick + Format("convert -size %dx%d -depth 8 rgba:%s %s", size, size, raw.c_str(), theirs.c_str()));
  }

  std::string Note() {
    TglBitmapData saved;
    saved.LoadFromFile(ours);
    saved.ConvertTo(tfRGBA8ub4);
    const bool equal = PixelsOf(saved) == pixels;
    if (libpngSize < 0) {
      const auto start = std::chrono::steady_clock::now();
      libpngSize = LibpngLevel5Size(pixels, size, raw + ".libpng.png");
      libpngSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return Format("ours %.1f MB, ImageMagick's %.1f MB, libpng's at our level %.1f MB in %.1f s on one core (ours "
                  "%+.2f %%); ours reads back %s",
                  FileSize(ours) / 1e6, FileSize(theirs) / 1e6, libpngSize / 1e6, libpngSeconds,
                  100.0 * (FileSize(ours) - libpngSize) / libpngSize, equal ? "equal" : "DIFFERENT");
  }
};

void AddCase(std::vector<TBenchCase>& cases, const std::shared_ptr<TPngSave>& save, const char* what) {
  cases.push_back({what, SizeName(save->size), [save] { save->Ours(); }, [save] { save->Theirs(); },
                   "ImageMagick convert of the same pixels", save->size >= 8192 ? 0.25 : 1.0,
                   [save] { return save->Note(); }});
}

const TBenchRegistrar pngSave("PNG save", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  {
    TglBitmapData picture;
    FillBenchImage(picture, BenchSide(4096), tfRGBA8ub4);
    AddCase(cases, std::make_shared<TPngSave>(BenchSide(4096), "bench", picture), "save a result as PNG (RGBA8)");
  }
  const int kPlasmaSize = BenchSide(8192);
  const std::string dir = TItemBenchWorld::Get().Dir();
  const std::string plasma = dir + "/plasma.rgba";
  Run(ImageMagickEnvironment(dir) + Format("convert -seed 7 -size %dx%d plasma:fractal -alpha set -depth 8 rgba:%s",
                                           kPlasmaSize, kPlasmaSize, plasma.c_str()));
  TglBitmapData picture;
  {
    TFileStream in(plasma, fmOpenRead);
    TglBitmapBuffer buffer = AllocateBitmapBuffer(in.Size());
    in.ReadBuffer(buffer.get(), in.Size());
    picture.SetData(std::move(buffer), tfRGBA8ub4, kPlasmaSize, kPlasmaSize);
  }
  AddCase(cases, std::make_shared<TPngSave>(kPlasmaSize, "plasma", picture),
          "save a real picture as PNG (RGBA8, plasma fractal)");
});

}  // namespace
}  // namespace tsq::bench
