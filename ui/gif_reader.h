#pragma once
// A GIF's frames as the animation composites them: the decoded images (picture/gif_decoder.h)
// as memory bitmaps, the background as a colour.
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

// Raises what DecodeGif raises.
TGifContents ReadGifFile(TStream& stream);

}  // namespace tsq
