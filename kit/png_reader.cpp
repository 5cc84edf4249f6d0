#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "kit/bmp_reader.h"
#include "kit/graphic.h"

namespace tsq {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the first chunk, which must be IHDR: length, type, width, height.
constexpr int kHeaderBytes = 24;
constexpr size_t kFeedBlock = 65536;

uint32_t BigEndian32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The picture's size from its IHDR chunk, checked before the decoder allocates anything. A
// file without IHDR up front is left to the decoder, which refuses it.
void CheckHeaderSize(const uint8_t* header) {
  if (std::memcmp(header + 12, "IHDR", 4) != 0) return;
  CheckPictureImageSize(BigEndian32(header + 16), BigEndian32(header + 20));
}

struct TLoaderHandle {
  GdkPixbufLoader* loader;
  ~TLoaderHandle() { g_object_unref(loader); }
};

// Feeds the rest of the stream to the decoder block by block: the file is never held twice.
GdkPixbuf* DecodePng(TStream& stream) {
  GError* error = nullptr;
  TLoaderHandle handle{gdk_pixbuf_loader_new_with_type("png", &error)};
  if (!handle.loader) {
    g_clear_error(&error);
    throw EInvalidGraphic("PNG: no reader available");
  }
  uint8_t block[kFeedBlock];
  bool written = true;
  for (int64_t n; written && (n = stream.Read(block, sizeof block)) > 0;) {
    written = gdk_pixbuf_loader_write(handle.loader, block, static_cast<gsize>(n), &error);
  }
  const bool closed = gdk_pixbuf_loader_close(handle.loader, written ? &error : nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(handle.loader) : nullptr;
  if (pixbuf) g_object_ref(pixbuf);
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
  uint8_t header[kHeaderBytes] = {};
  const int64_t read = stream.Read(header, sizeof header);
  if (read < static_cast<int64_t>(sizeof kPngSignature) || std::memcmp(header, kPngSignature, sizeof kPngSignature) != 0) {
    stream.SetPosition(start);
    return false;
  }
  stream.SetPosition(start);
  GdkPixbuf* pixbuf = nullptr;
  try {
    if (read == kHeaderBytes) CheckHeaderSize(header);
    pixbuf = DecodePng(stream);
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  CopyPixels(pixbuf, image);
  g_object_unref(pixbuf);
  return true;
}

}  // namespace tsq
