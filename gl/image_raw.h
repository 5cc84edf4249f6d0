#pragma once
// An in-memory image with an explicit description of its pixels: what the PNG and JPEG codecs
// decode into and encode from. Rows may be padded; channels are bit fields of a pixel value that
// is stored least significant byte first.
#include <cstdint>
#include <memory>

#include "gl/bitmap_format.h"

namespace tsq {

enum class TglRawColorModel { Gray, RGBA };

struct TglRawImageDescription {
  TglRawColorModel colorModel = TglRawColorModel::RGBA;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;         // bits of the pixel that carry channels
  int32_t bitsPerPixel = 0;  // bits the pixel occupies
  TglBitmapChannelBytes precision;
  TglBitmapChannelBytes shift;
  int64_t bytesPerLine = 0;  // row stride, at least width x bitsPerPixel / 8
};

class TglRawImage {
public:
  const TglRawImageDescription& Description() const { return description_; }
  // Sets the description and allocates pixel memory for it, not initialised: the codecs write
  // every byte of it (a picture of hundreds of megabytes is not cleared first for nothing).
  void SetDescription(const TglRawImageDescription& description);
  // Sets the description with pixels already filled, at least bytesPerLine x height bytes.
  void SetDescription(const TglRawImageDescription& description, std::unique_ptr<uint8_t[]> pixels);
  // Hands the pixel memory over; the image is left without pixels.
  std::unique_ptr<uint8_t[]> TakePixels();

  uint8_t* Pixels() { return pixels_.get(); }
  const uint8_t* Pixels() const { return pixels_.get(); }
  int64_t PixelBytes() const { return pixelBytes_; }
  uint8_t* Row(int32_t y) { return pixels_.get() + y * description_.bytesPerLine; }
  const uint8_t* Row(int32_t y) const { return pixels_.get() + y * description_.bytesPerLine; }

private:
  TglRawImageDescription description_;
  std::unique_ptr<uint8_t[]> pixels_;
  int64_t pixelBytes_ = 0;
};

}  // namespace tsq

namespace tsq {

// The pixel value at p, bytes (1..8) long, least significant byte first.
inline uint64_t ReadPixelValue(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint64_t{p[i]} << (8 * i);
  return value;
}

}  // namespace tsq
