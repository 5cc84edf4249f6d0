/*
 * Holds a picture in a cairo ARGB32 surface and converts between the straight-alpha words of its
 * callers and the premultiplied words that cairo stores. Canvas drawing and direct pixel access
 * work on the same memory, so pending drawing is flushed before pixels are read. SetSize is the
 * one place that replaces the surface; the loading methods go through it. The canvas gets its
 * cairo context on first use and is bound anew when the surface changes.
 */
#include "kit/bitmap.h"

#include <cairo.h>

#include <algorithm>

#include "kit/bmp_reader.h"
#include "kit/canvas.h"

namespace tsq {

namespace {

// Rounds to the nearest value: alpha 128 and channel 200 give (200 * 128 + 127) / 255 = 100.
uint32_t Premultiply(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 255) return pixel;
  if (a == 0) return 0;
  auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | scale((pixel >> 16) & 0xFF) << 16 | scale((pixel >> 8) & 0xFF) << 8 | scale(pixel & 0xFF);
}

// The way back loses precision at low alpha: a stored 100 at alpha 128 gives 199, not the 200 it
// came from. The cap of 255 keeps a colour larger than its alpha from spilling into the next
// channel.
uint32_t Unpremultiply(uint32_t word) {
  const uint32_t a = word >> 24;
  if (a == 255) return word;
  if (a == 0) return 0;
  auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return a << 24 | scale((word >> 16) & 0xFF) << 16 | scale((word >> 8) & 0xFF) << 8 | scale(word & 0xFF);
}

}  // namespace

TBitmap::TBitmap() : TBitmap(0, 0) {}

TBitmap::TBitmap(int width, int height) {
  canvas_ = std::make_unique<TCanvas>(nullptr, 0, 0);
  SetSize(width, height);
}

TBitmap::~TBitmap() {
  canvas_.reset();
  if (surface_) cairo_surface_destroy(surface_);
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width > kMaxBitmapSide || height > kMaxBitmapSide) throw EInvalidGraphic("Bitmap: invalid image size");
  // An unchanged size keeps surface and pixels. The test of surface_ lets the constructor's 0 x 0
  // through, so an empty bitmap has a surface too.
  if (surface_ && width == width_ && height == height_) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through the status, not by a null pointer. The old surface is still in
  // place here, so a throw leaves the bitmap as it was.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw EInvalidGraphic("Bitmap: not enough memory");
  }
  const bool drawing = canvas_->Context() != nullptr;
  canvas_->Bind(nullptr, 0, 0);
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = surface;
  width_ = width;
  height_ = height;
  if (drawing) Canvas();  // a canvas in use goes on drawing on the new pixels
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_->Context()) {
    cairo_t* cr = cairo_create(surface_);
    canvas_->Bind(cr, width_, height_);
    // Bind took a reference of its own; this gives up the one from cairo_create.
    cairo_destroy(cr);
  }
  return *canvas_;
}

void TBitmap::Flush() const { cairo_surface_flush(surface_); }

void TBitmap::Touched() { cairo_surface_mark_dirty(surface_); }

uint32_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_) return nullptr;
  Flush();
  Touched();
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                     ptrdiff_t(y) * cairo_image_surface_get_stride(surface_));
}

uint32_t TBitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  Flush();
  const uint8_t* row = cairo_image_surface_get_data(surface_) + ptrdiff_t(y) * cairo_image_surface_get_stride(surface_);
  return Unpremultiply(reinterpret_cast<const uint32_t*>(row)[x]);
}

void TBitmap::SetPixel(int x, int y, uint32_t pixel) {
  // ScanLine checks only y, so x has to be checked here.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  ScanLine(y)[x] = Premultiply(pixel);
}

void TBitmap::LoadFromPixels(const uint32_t* pixels, int width, int height) {
  SetSize(width, height);
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = ScanLine(y);
    for (int x = 0; x < width_; ++x) row[x] = Premultiply(pixels[size_t(y) * width_ + x]);
  }
}

std::vector<uint32_t> TBitmap::ReadPixels() const {
  Flush();
  std::vector<uint32_t> pixels(size_t(width_) * height_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) pixels[size_t(y) * width_ + x] = Unpremultiply(row[x]);
  }
  return pixels;
}

void TBitmap::LoadFromStream(TStream& stream) {
  TPixelImage image;
  // A reader that answers false has restored the position, so the second sees the same first
  // bytes. The bitmap changes only after decoding has succeeded.
  if (!ReadBmpImage(stream, image) && !ReadPngImage(stream, image)) {
    throw EInvalidGraphic("Unknown picture format");
  }
  LoadFromPixels(image.Pixels.data(), image.Width, image.Height);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (GetEmpty()) return;
  Flush();
  // The last argument asks for blending by alpha instead of replacing what is there.
  canvas.PaintSurface(surface_, rect, Rect(0, 0, width_, height_), false);
}

}  // namespace tsq
