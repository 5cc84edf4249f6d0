#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "kit/bmp_reader.h"
#include "kit/graphic.h"

namespace tsq {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::vector<uint8_t> ReadRest(TStream& stream) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const int64_t n = stream.Read(chunk, sizeof chunk);
    if (n <= 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

GdkPixbuf* DecodePng(const std::vector<uint8_t>& bytes) {
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &error);
  if (!loader) {
    g_clear_error(&error);
    throw EInvalidGraphic("PNG: no reader available");
  }
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  const std::string reason = error ? error->message : "broken image";
  g_clear_error(&error);
  if (!pixbuf) throw EInvalidGraphic("PNG: " + reason);
  return pixbuf;
}

void CopyPixels(GdkPixbuf* pixbuf, TPixelImage& image) {
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  image.Width = w;
  image.Height = h;
  image.Pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const guchar* p = data + ptrdiff_t(y) * stride;
    for (int x = 0; x < w; ++x, p += channels) {
      const uint32_t a = alpha ? p[3] : 255;
      image.Pixels[size_t(y) * w + x] = a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
  }
}

}  // namespace

bool ReadPngImage(TStream& stream, TPixelImage& image) {
  const int64_t start = stream.Position();
  uint8_t signature[8];
  if (stream.Read(signature, sizeof signature) != sizeof signature ||
      std::memcmp(signature, kPngSignature, sizeof signature) != 0) {
    stream.SetPosition(start);
    return false;
  }
  stream.SetPosition(start);
  GdkPixbuf* pixbuf = nullptr;
  try {
    pixbuf = DecodePng(ReadRest(stream));
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  if (w > kMaxBitmapSide || h > kMaxBitmapSide) {
    g_object_unref(pixbuf);
    throw EInvalidGraphic("PNG: invalid image size");
  }
  CopyPixels(pixbuf, image);
  g_object_unref(pixbuf);
  return true;
}

}  // namespace tsq
