#pragma once
// Decoding of GIF files (GIF87a and GIF89a) into frames at their own size and place, through
// giflib. The values of a graphic control extension stay in force for every later image until
// another one changes them; a file that ends before its trailer keeps the frames read so far.
// Pixels are 0xAARRGGBB, fully opaque where the image has a colour and 0 where it leaves one
// transparent (its transparent index, or an index beyond its colour table).
#include <cstdint>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

struct TGifDecodedFrame {
  int Width = 0;  // the image block, clipped to the logical screen
  int Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height, rows top to bottom
  int Left = 0;                  // position within the logical screen
  int Top = 0;
  int Delay = 100;  // milliseconds
  int Disposal = 2;
  uint32_t TransparentColor = 0;  // the colour of the transparent index; 0 without one
};

struct TGifDecoded {
  int Width = 0;
  int Height = 0;
  uint32_t Background = 0;  // the background colour's pixel; 0 without one
  std::vector<TGifDecodedFrame> Frames;
};

// The largest logical screen that decoding accepts: an animation needs several images of the
// screen's size at once. The images of one file together decode to no more than the program's
// picture limit (foundation/picture_limits.h).
constexpr int64_t kMaxGifScreenPixels = int64_t{1} << 24;

// Raises "TAnimatedGif: invalid header", "TAnimatedGif: unexpected block type", "Image too big"
// (a screen larger than the above) or "picture too large: ..." (images beyond the limit).
TGifDecoded DecodeGif(TStream& stream);

// Whether the stream starts with "GIF"; the position stays where it was.
bool IsGifStream(TStream& stream);

}  // namespace tsq
