// Pixel-format conversion: bitmap data's ConvertTo against a plain loop that moves the same
// bytes. Both start from a fresh copy of the source each call, so the copy costs both alike.
#include <cstring>
#include <memory>

#include "bench_driver.h"
#include "image_bench_data.h"

namespace tsq::bench {
namespace {

struct TSource {
  TglBitmapData image;
  int size = 0;
};

std::shared_ptr<TSource> Source(int size, TglBitmapFormat format) {
  auto source = std::make_shared<TSource>();
  FillBenchImage(source->image, size, format);
  source->size = size;
  return source;
}

TglBitmapBuffer CopyOf(const TglBitmapData& image) {
  TglBitmapBuffer copy = AllocateBitmapBuffer(image.DataSize());
  std::memcpy(copy.get(), image.Data(), static_cast<size_t>(image.DataSize()));
  return copy;
}

void OursConvert(const TSource& source, TglBitmapFormat to) {
  TglBitmapData image;
  image.SetData(CopyOf(source.image), source.image.Format(), source.size, source.size);
  image.ConvertTo(to);
  KeepAlive(image.Data());
}

// RGB8 to RGBA8: three bytes in, four out, alpha opaque.
void LoopRgbToRgba(const TSource& source) {
  TglBitmapBuffer copy = CopyOf(source.image);
  const int64_t pixels = int64_t{source.size} * source.size;
  TglBitmapBuffer out = AllocateBitmapBuffer(pixels * 4);
  const uint8_t* s = copy.get();
  uint8_t* d = out.get();
  for (int64_t i = 0; i < pixels; ++i, s += 3, d += 4) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
  }
  KeepAlive(out.get());
}

// BGRA8 to RGBA8: the red and blue bytes swap places.
void LoopBgraToRgba(const TSource& source) {
  TglBitmapBuffer copy = CopyOf(source.image);
  const int64_t pixels = int64_t{source.size} * source.size;
  TglBitmapBuffer out = AllocateBitmapBuffer(pixels * 4);
  const uint8_t* s = copy.get();
  uint8_t* d = out.get();
  for (int64_t i = 0; i < pixels; ++i, s += 4, d += 4) {
    d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
  }
  KeepAlive(out.get());
}

const TBenchRegistrar registrar("pixel convert", [](std::vector<TBenchCase>& cases) {
  for (int size : BenchSizes()) {
    auto rgb = Source(size, tfRGB8ub3);
    cases.push_back({"convert RGB8 → RGBA8", SizeName(size), [rgb] { OursConvert(*rgb, tfRGBA8ub4); },
                     [rgb] { LoopRgbToRgba(*rgb); }, "plain loop", 2.0});
  }
  for (int size : BenchSizes()) {
    auto bgra = Source(size, tfBGRA8ub4);
    cases.push_back({"convert BGRA8 → RGBA8", SizeName(size), [bgra] { OursConvert(*bgra, tfRGBA8ub4); },
                     [bgra] { LoopBgraToRgba(*bgra); }, "plain loop", 2.0});
  }
});

}  // namespace
}  // namespace tsq::bench
