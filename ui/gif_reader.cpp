/*
 * Turns the decoder's output into frames with bitmaps of their own, in the decoder's order.
 */
#include "ui/gif_reader.h"

#include <algorithm>
#include <utility>

#include "picture/gif_decoder.h"

namespace tsq {

TGifContents ReadGifFile(TStream& stream) {
  TGifDecoded decoded = DecodeGif(stream);
  TGifContents contents;
  contents.Width = decoded.Width;
  contents.Height = decoded.Height;
  contents.Background = PixelToColor(decoded.Background);
  contents.Frames.reserve(decoded.Frames.size());
  for (TGifDecodedFrame& image : decoded.Frames) {
    TGifFrame frame;
    frame.Bitmap = TMemBitmapRef::Adopt(new TMemBitmap(image.Width, image.Height));
    // The copy takes its length from Pixels, so that must not exceed the bitmap's Width * Height.
    std::copy(image.Pixels.begin(), image.Pixels.end(), frame.Bitmap->Data());
    // Swapping with an empty temporary frees the buffer at once, which clear() would not; this is
    // why the loop takes the frames by non-const reference.
    std::vector<uint32_t>().swap(image.Pixels);  // one frame's pixels twice at most
    frame.Left = image.Left;
    frame.Top = image.Top;
    frame.Delay = image.Delay;
    frame.Disposal = image.Disposal;
    frame.TransparentColor = image.TransparentColor;
    contents.Frames.push_back(std::move(frame));
  }
  return contents;
}

}  // namespace tsq
