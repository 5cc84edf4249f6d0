/*
 * Keeps an image as one row-major vector of pixels and resizes, composites, captures and draws it.
 * Resizing goes through Resample, which picks block averaging to shrink, blending of neighbours to
 * grow, or one after the other; both collect colour weighted by alpha, so transparent pixels do
 * not tint the result. The methods that write pixels set a changed flag, and DrawTo rebuilds its
 * cached toolkit bitmap only when that flag is set. Images start with one reference, and a holder
 * that wants to write to a shared one goes through MakeUnique first.
 */
#include "ui/mem_bitmap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace tsq {

namespace {

// Rounding as the picture maths expects it: to nearest, halves to even.
uint32_t RoundChannel(double value) { return static_cast<uint32_t>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// The channels are not masked, so each must be at most 255 or it spills into its neighbour.
TMemPixel MakePixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Sums of colour weighted by alpha times a weight, and of the weighted alphas.
struct TWeightedSum {
  double r = 0, g = 0, b = 0, a = 0;

  void Add(TMemPixel p, double weight) {
    const double w = weight * PixelAlpha(p);
    r += w * (p >> 16 & 0xFF);
    g += w * (p >> 8 & 0xFF);
    b += w * (p & 0xFF);
    a += w;
  }
  // Dividing by the summed alpha undoes the weighting: an opaque red pixel and a transparent one
  // average to alpha 127.5, rounded to 128, with red still at 255. The first test also keeps a sum
  // without any alpha from dividing by zero.
  TMemPixel Result(double alpha) const {
    if (a <= 0) return kTransparentPixel;
    const uint32_t resultAlpha = RoundChannel(alpha);
    if (resultAlpha == 0) return kTransparentPixel;
    return MakePixel(resultAlpha, RoundChannel(r / a), RoundChannel(g / a), RoundChannel(b / a));
  }
};

// Eases a fraction from 0 to 1 with a flat start and end: 0.25 gives about 0.15, 0.5 gives 0.5.
double CosineWeight(double t) { return 0.5 - 0.5 * std::cos(M_PI * t); }

}  // namespace

TMemBitmap::TMemBitmap(int width, int height) { SetSize(width, height); }

TMemBitmap::~TMemBitmap() = default;

void TMemBitmap::SetSize(int width, int height) {
  // The same size again keeps the pixels; any other size clears them all, nothing is carried over.
  if (width == width_ && height == height_) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // In 64 bits: two 32-bit sizes may multiply to a small positive count when wrapped.
  const int64_t count = int64_t{width} * height;
  if (count > std::numeric_limits<int32_t>::max()) throw EOutOfMemory("Image too big");
  try {
    data_.assign(static_cast<size_t>(count), kTransparentPixel);
    data_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    data_.clear();
    width_ = height_ = pixelCount_ = 0;
    throw EOutOfMemory("TMemBitmap: Not enough memory");
  }
  width_ = width;
  height_ = height;
  pixelCount_ = static_cast<int>(count);
  changed_ = true;
}

// The flag is set as the pointer is handed out, not as it is written through. Writes made after a
// later DrawTo need MarkChanged, as do those through Data().
TMemPixel* TMemBitmap::Scanline(int y) {
  if (y < 0 || y >= height_) throw ERangeError("Scanline: out of bounds");
  changed_ = true;
  return data_.data() + size_t(y) * width_;
}

void TMemBitmap::SetPixel(int x, int y, TMemPixel pixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  data_[size_t(y) * width_ + x] = pixel;
  changed_ = true;
}

TMemPixel TMemBitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kTransparentPixel;
  return data_[size_t(y) * width_ + x];
}

TFPColor TMemBitmap::GetColor(int x, int y) const {
  const TMemPixel p = GetPixel(x, y);
  // 257 spreads 8 bits over 16 exactly: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. SetColor
  // takes the high byte, so a round trip loses nothing.
  auto wide = [](uint32_t c) { return static_cast<uint16_t>(c * 257); };
  return {wide(p >> 16 & 0xFF), wide(p >> 8 & 0xFF), wide(p & 0xFF), wide(p >> 24)};
}

void TMemBitmap::SetColor(int x, int y, const TFPColor& color) {
  SetPixel(x, y, MakePixel(color.alpha >> 8, color.red >> 8, color.green >> 8, color.blue >> 8));
}

void TMemBitmap::FillRange(TMemPixel pixel, int64_t start, int64_t count) {
  const int64_t from = std::max<int64_t>(start, 0);
  // A start before the image uses up part of the count: start -2 with count 5 fills pixels 0 to 2.
  const int64_t to = std::min<int64_t>(start + std::max<int64_t>(count, 0), pixelCount_);
  if (from >= to) return;
  std::fill(data_.begin() + from, data_.begin() + to, pixel);
  changed_ = true;
}

void TMemBitmap::PutImage(int x, int y, const TMemBitmap& source, int mode) {
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = static_cast<int>(std::min<int64_t>(int64_t{x} + source.width_, width_));
  const int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + source.height_, height_));
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row) {
    // Skips the source's clipped part: at x = -3 left is 0, so copying starts at source column 3.
    const TMemPixel* from = source.data_.data() + size_t(row - y) * source.width_ + (left - x);
    TMemPixel* to = data_.data() + size_t(row) * width_ + left;
    if (mode == 0) {
      std::copy(from, from + (right - left), to);
      continue;
    }
    for (int i = 0; i < right - left; ++i) {
      if (PixelAlpha(from[i]) == 255) to[i] = from[i];
    }
  }
  changed_ = true;
}

TMemBitmap* TMemBitmap::Clone() const {
  auto* clone = new TMemBitmap(width_, height_);
  clone->PutImage(0, 0, *this, 0);
  return clone;
}

TMemBitmap* TMemBitmap::Resample(int width, int height) const {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return Clone();
  // Nothing to spread or nothing to fill: a transparent image of the size asked for.
  if (pixelCount_ == 0 || width == 0 || height == 0) return new TMemBitmap(width, height);
  if (width <= width_ && height <= height_) return Downscale(width, height);
  if (width >= width_ && height >= height_) return Upscale(width, height);
  // One direction shrinks, the other grows: shrink first, then grow.
  const bool narrower = width < width_;
  // From 100 x 50 to 50 x 100 this goes through 50 x 50. The holder frees that image on return.
  TMemBitmapRef shrunk = TMemBitmapRef::Adopt(narrower ? Downscale(width, height_) : Downscale(width_, height));
  return shrunk->Upscale(width, height);
}

TMemBitmap* TMemBitmap::Downscale(int width, int height) const {
  auto* result = new TMemBitmap(width, height);
  // Integer block bounds tile the source exactly; with a target no larger, no block is empty.
  for (int ty = 0; ty < height; ++ty) {
    // Five rows shrunk to two give the blocks 0 to 1 and 2 to 4; each block ends where the next
    // begins.
    const int y0 = static_cast<int>(int64_t{ty} * height_ / height);
    const int y1 = static_cast<int>(int64_t{ty + 1} * height_ / height);
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = static_cast<int>(int64_t{tx} * width_ / width);
      const int x1 = static_cast<int>(int64_t{tx + 1} * width_ / width);
      TWeightedSum sum;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum.Add(data_[size_t(y) * width_ + x], 1.0);
      }
      const double n = double(x1 - x0) * (y1 - y0);
      // Each pixel was added with weight 1, so the alpha sum is divided by the block's pixel
      // count; transparent pixels count too and thin the result.
      result->data_[size_t(ty) * width + tx] = sum.Result(sum.a / n);
    }
  }
  return result;
}

// Expects a target no smaller than this image in either direction, and at least one pixel.
TMemBitmap* TMemBitmap::Upscale(int width, int height) const {
  if (pixelCount_ == 1) {
    auto* result = new TMemBitmap(width, height);
    result->Fill(data_[0]);
    return result;
  }
  // A single row or column is doubled first, so that there are always two neighbours to blend.
  if (width_ == 1 || height_ == 1) {
    TMemBitmapRef doubled = TMemBitmapRef::Adopt(new TMemBitmap(width_ == 1 ? 2 : width_, height_ == 1 ? 2 : height_));
    for (int y = 0; y < doubled->height_; ++y) {
      for (int x = 0; x < doubled->width_; ++x) {
        doubled->data_[size_t(y) * doubled->width_ + x] = GetPixel(width_ == 1 ? 0 : x, height_ == 1 ? 0 : y);
      }
    }
    // Both sides are now at least 2, so this recursion goes one level deep. A target side of 1
    // gets step 0 below and reads the first of the two equal lines.
    return doubled->Upscale(width, height);
  }
  auto* result = new TMemBitmap(width, height);
  // Target corners fall on source corners; between them each pixel blends its four neighbours.
  const double stepX = width > 1 ? double(width_ - 1) / (width - 1) : 0;
  const double stepY = height > 1 ? double(height_ - 1) / (height - 1) : 0;
  for (int ty = 0; ty < height; ++ty) {
    const double sy = ty * stepY;
    // The last target row lands on the last source row; holding y0 one row back keeps row1 inside
    // the image, and the weight of 1 then picks row1 alone. Columns work the same way.
    const int y0 = std::min(static_cast<int>(sy), height_ - 2);
    const double wy = CosineWeight(sy - y0);
    for (int tx = 0; tx < width; ++tx) {
      const double sx = tx * stepX;
      const int x0 = std::min(static_cast<int>(sx), width_ - 2);
      const double wx = CosineWeight(sx - x0);
      TWeightedSum sum;
      const TMemPixel* row0 = data_.data() + size_t(y0) * width_ + x0;
      const TMemPixel* row1 = row0 + width_;
      sum.Add(row0[0], (1 - wx) * (1 - wy));
      sum.Add(row0[1], wx * (1 - wy));
      sum.Add(row1[0], (1 - wx) * wy);
      sum.Add(row1[1], wx * wy);
      // The four weights add up to 1, so the summed alpha needs no division here.
      result->data_[size_t(ty) * width + tx] = sum.Result(sum.a);
    }
  }
  return result;
}

void TMemBitmap::CaptureBackground(TCanvas& canvas, int x, int y, TColor fill) {
  if (pixelCount_ == 0) return;
  TBitmap bitmap(width_, height_);
  TCanvas& target = bitmap.Canvas();
  target.Brush().Color = fill;
  target.Brush().Style = TBrushStyle::bsSolid;
  target.FillRect(Rect(0, 0, width_, height_));
  target.CopyRect(Rect(0, 0, width_, height_), canvas, Bounds(x, y, width_, height_));
  const std::vector<uint32_t> pixels = bitmap.ReadPixels();
  // What a screen shows is opaque.
  for (int i = 0; i < pixelCount_; ++i) data_[i] = pixels[i] | 0xFF000000u;
  changed_ = true;
}

void TMemBitmap::DrawTo(TCanvas& canvas, int x, int y) {
  if (!toolkitBitmap_ || changed_) {
    if (!toolkitBitmap_) toolkitBitmap_ = std::make_unique<TBitmap>();
    const bool allTransparent =
        std::all_of(data_.begin(), data_.end(), [](TMemPixel p) { return PixelAlpha(p) == 0; });
    // An image with nothing to show, an empty one included, becomes a bitmap of no size.
    if (allTransparent) toolkitBitmap_->SetSize(0, 0);
    else toolkitBitmap_->LoadFromPixels(data_.data(), width_, height_);
    changed_ = false;
  }
  canvas.Draw(x, y, *toolkitBitmap_);
}

void TMemBitmap::Release(TMemBitmap* bitmap) {
  if (!bitmap || bitmap->refCount_ < 1) return;
  if (--bitmap->refCount_ == 0) delete bitmap;
}

// The caller must go on with the returned pointer, since its reference to this image may be gone.
// The clone is made before the release, so a failed allocation leaves the reference in place. The
// count is a plain integer, so threads sharing an image need their own locking.
TMemBitmap* TMemBitmap::MakeUnique() {
  if (refCount_ <= 1) return this;
  TMemBitmap* clone = Clone();
  Release(this);
  return clone;
}

}  // namespace tsq
