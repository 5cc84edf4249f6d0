#pragma once
// Reading of GIF files (GIF87a and GIF89a) into frames at their own size and place, through
// giflib. The values of a graphic control extension stay in force for every later image until
// another one changes them; a file that ends before its trailer keeps the frames read so far.
#include <vector>

#include "foundation/stream.h"
#include "kit/color.h"
#include "ui/mem_bitmap.h"

namespace tsq {

struct TGifFrame {
  TMemBitmapRef Bitmap;  // the image block, clipped to the logical screen
  int Left = 0;          // position within the logical screen
  int Top = 0;
  int Delay = 100;  // milliseconds
  int Disposal = 2;
  TMemPixel TransparentColor = kTransparentPixel;
};

struct TGifContents {
  int Width = 0;
  int Height = 0;
  TColor Background = 0;
  std::vector<TGifFrame> Frames;
};

// The largest logical screen that reading accepts: an animation needs several images of the
// screen's size at once. The images of one file together decode to no more than the program's
// picture limit (foundation/picture_limits.h).
constexpr int64_t kMaxGifScreenPixels = int64_t{1} << 24;

// Raises "TAnimatedGif: invalid header", "TAnimatedGif: unexpected block type", "Image too big"
// (a screen larger than the above) or "picture too large: ..." (images beyond the limit).
TGifContents ReadGifFile(TStream& stream);

// Whether the stream starts with "GIF"; the position stays where it was.
bool IsGifStream(TStream& stream);

}  // namespace tsq
