#pragma once
// An image of 32-bit pixels in memory for frames and compositing: 0xAARRGGBB as a little-endian
// word (bytes blue, green, red, alpha). Shared by reference count between the pictures that
// draw it; the toolkit bitmap that draws it is built again only after the pixels changed.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "kit/bitmap.h"
#include "kit/canvas.h"
#include "kit/color.h"
#include "kit/fp_image.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(ERangeError, Exception);

using TMemPixel = uint32_t;
constexpr TMemPixel kTransparentPixel = 0x00000000;

// 0x00BBGGRR -> the opaque pixel 0xFFRRGGBB, and back with alpha dropped.
constexpr TMemPixel ColorToPixel(TColor color) {
  return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}
constexpr TColor PixelToColor(TMemPixel pixel) {
  return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}
constexpr uint32_t PixelAlpha(TMemPixel pixel) { return pixel >> 24; }

class TMemBitmap : public TFPCustomImage {
public:
  TMemBitmap(int width, int height);
  ~TMemBitmap() override;
  TMemBitmap(const TMemBitmap&) = delete;
  TMemBitmap& operator=(const TMemBitmap&) = delete;

  // Negative sizes become 0; new pixels are transparent.
  void SetSize(int width, int height) override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int PixelCount() const { return pixelCount_; }
  TMemPixel* Data() { return data_.data(); }
  const TMemPixel* Data() const { return data_.data(); }
  // The start of row y; ERangeError outside the image. Marks the pixels changed.
  TMemPixel* Scanline(int y);

  void SetPixel(int x, int y, TMemPixel pixel);
  TMemPixel GetPixel(int x, int y) const;
  TFPColor GetColor(int x, int y) const override;
  void SetColor(int x, int y, const TFPColor& color) override;

  void Fill(TMemPixel pixel) { FillRange(pixel, 0, pixelCount_); }
  void FillColor(TColor color) { Fill(ColorToPixel(color)); }
  // Pixels start .. start + count - 1 (row-major), clipped to the image.
  void FillRange(TMemPixel pixel, int64_t start, int64_t count);

  // The source with its top-left at (x, y), clipped: mode 0 copies every pixel, mode 1 only
  // those that are fully opaque.
  void PutImage(int x, int y, const TMemBitmap& source, int mode);
  // New images, each with one reference for the caller.
  TMemBitmap* Clone() const;
  TMemBitmap* Resample(int width, int height) const;

  // This image's size of the canvas from (x, y), over fill where the canvas has nothing.
  void CaptureBackground(TCanvas& canvas, int x, int y, TColor fill);
  void DrawTo(TCanvas& canvas, int x, int y);

  void AddRef() { ++refCount_; }
  // Drops one reference; the last one frees the image. nullptr is ignored.
  static void Release(TMemBitmap* bitmap);
  // This image while it has one reference; else one reference is dropped for a private clone.
  TMemBitmap* MakeUnique();
  int32_t RefCount() const { return refCount_; }
  bool Changed() const { return changed_; }
  void MarkChanged() { changed_ = true; }

private:
  TMemBitmap* Downscale(int width, int height) const;
  TMemBitmap* Upscale(int width, int height) const;

  std::unique_ptr<TBitmap> toolkitBitmap_;
  int32_t refCount_ = 1;
  std::vector<TMemPixel> data_;
  int width_ = 0;
  int height_ = 0;
  int pixelCount_ = 0;
  bool changed_ = true;
};

// One reference to a TMemBitmap, dropped when the holder goes.
class TMemBitmapRef {
public:
  TMemBitmapRef() = default;
  // Takes over a reference the caller holds (a new image, a clone, a resample).
  static TMemBitmapRef Adopt(TMemBitmap* bitmap) { return TMemBitmapRef(bitmap); }
  // Adds a reference of its own.
  static TMemBitmapRef Share(TMemBitmap* bitmap) {
    if (bitmap) bitmap->AddRef();
    return TMemBitmapRef(bitmap);
  }
  TMemBitmapRef(TMemBitmapRef&& other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}
  TMemBitmapRef& operator=(TMemBitmapRef&& other) noexcept {
    if (this != &other) {
      TMemBitmap::Release(bitmap_);
      bitmap_ = std::exchange(other.bitmap_, nullptr);
    }
    return *this;
  }
  ~TMemBitmapRef() { TMemBitmap::Release(bitmap_); }

  TMemBitmap* get() const { return bitmap_; }
  TMemBitmap* operator->() const { return bitmap_; }
  TMemBitmap& operator*() const { return *bitmap_; }
  explicit operator bool() const { return bitmap_ != nullptr; }
  void reset() { *this = TMemBitmapRef(); }
  // Gives up the reference without dropping it.
  TMemBitmap* release() { return std::exchange(bitmap_, nullptr); }

private:
  explicit TMemBitmapRef(TMemBitmap* bitmap) : bitmap_(bitmap) {}
  TMemBitmap* bitmap_ = nullptr;
};

}  // namespace tsq
