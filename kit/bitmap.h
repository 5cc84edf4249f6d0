#pragma once
// A picture in memory: 32-bit pixels with alpha, a canvas to draw on it, and loading from BMP
// and PNG streams. Pixels given and taken as 32-bit words are 0xAARRGGBB with straight alpha;
// ScanLine exposes the stored words, whose colour is premultiplied by alpha.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/graphic.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tsq {

class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // A new size clears every pixel to transparent black; negative sizes become 0.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Draw(TCanvas& canvas, const TRect& rect) override;
  bool GetEmpty() const override { return width_ == 0 || height_ == 0; }
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  bool GetTransparent() const override { return true; }
  void Clear() override { SetSize(0, 0); }
  // Reads a BMP or a PNG image, recognised by its first bytes.
  void LoadFromStream(TStream& stream) override;

  // Outside the bitmap nothing is written and 0 is read.
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t pixel);
  // Replaces the pixels by width * height straight-alpha words, top row first.
  void LoadFromPixels(const uint32_t* pixels, int width, int height);
  // Width * height straight-alpha words, top row first.
  std::vector<uint32_t> ReadPixels() const;
  // The stored (premultiplied) words of row y; nullptr outside. Writing through it is allowed.
  uint32_t* ScanLine(int y);

  // The canvas drawing on this bitmap; it lives as long as the bitmap keeps its size.
  TCanvas& Canvas();

  // The cairo image surface behind the pixels (null while empty); for the kit's drawing code.
  cairo_surface_t* Surface() const { return surface_; }

private:
  void Flush() const;
  void Touched();

  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace tsq
