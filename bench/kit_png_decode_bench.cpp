// The kit's PNG reader (node-window previews and the pictures the forms show) at 8192²: our one
// PNG decoder, which writes the kit's 0xAARRGGBB words straight from libpng, against
// gdk-pixbuf's PNG loader with the copy into those words, which is how the kit read PNG before.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_peak_memory.h"
#include "image_bench_data.h"
#include "kit/bmp_reader.h"

namespace tsq::bench {
namespace {

struct TPngBytes {
  std::vector<uint8_t> bytes;
};

std::shared_ptr<TPngBytes> EncodeRgba8(int size) {
  return std::make_shared<TPngBytes>(TPngBytes{EncodedBenchImage(size, tfRGBA8ub4, ftPNG)});
}

void KitDecode(const TPngBytes& png) {
  TMemoryStream stream;
  FillBenchStream(stream, png.bytes);
  TPixelImage image;
  ReadPngImage(stream, image);
  KeepAlive(image.Pixels.data());
}

void GdkPixbufDecode(const TPngBytes& png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  // In blocks of 64 KiB, as the reader fed it from its stream.
  constexpr size_t kBlock = 65536;
  for (size_t at = 0; at < png.bytes.size(); at += kBlock) {
    gdk_pixbuf_loader_write(loader, png.bytes.data() + at, std::min(kBlock, png.bytes.size() - at), nullptr);
  }
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  std::vector<uint32_t> words(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const guchar* p = data + ptrdiff_t(y) * stride;
    for (int x = 0; x < w; ++x, p += 4) {
      words[size_t(y) * w + x] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
  }
  KeepAlive(words.data());
  g_object_unref(loader);
}

const TBenchRegistrar registrar("kit PNG decode", [](std::vector<TBenchCase>& cases) {
  const int kSide = BenchSide(8192);
  auto png = EncodeRgba8(kSide);
  cases.push_back({"kit PNG decode RGBA8", SizeName(kSide), [png] { KitDecode(*png); },
                   [png] { GdkPixbufDecode(*png); }, "gdk-pixbuf + copy (the kit's reader before)", 1.0,
                   [png] {
                     const double ours = PeakGrowthMiB([png] { KitDecode(*png); });
                     const double before = PeakGrowthMiB([png] { GdkPixbufDecode(*png); });
                     char text[96];
                     std::snprintf(text, sizeof text, "peak %.0f MiB, before %.0f MiB (256 MiB decoded)", ours, before);
                     return std::string(text);
                   }});
});

}  // namespace
}  // namespace tsq::bench
