#pragma once
// Reading of Windows bitmaps and PNG files into straight-alpha 0xAARRGGBB words, top row first.
#include <cstdint>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

struct TPixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
};

// The largest side a bitmap may have (cairo's limit).
constexpr int kMaxBitmapSide = 32767;

// Raises EInvalidGraphic ("picture too large: ...") unless a width x height image of 32-bit
// pixels fits the program's picture limits and a cairo surface; asked before decoding.
void CheckPictureImageSize(int64_t width, int64_t height);

// False, with the position restored, when the stream holds no BMP; raises on a broken one.
bool ReadBmpImage(TStream& stream, TPixelImage& image);
// False, with the position restored, when the stream holds no PNG; raises on a broken one.
bool ReadPngImage(TStream& stream, TPixelImage& image);

}  // namespace tsq
