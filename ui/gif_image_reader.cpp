/*
 * Reads a GIF through TAnimatedGif, steps it once to get a picture and copies that into the
 * caller's image.
 */
#include "ui/gif_image_reader.h"

#include <algorithm>

#include "ui/animated_gif.h"
#include "picture/gif_decoder.h"

namespace tsq {

bool TFPReaderGIF::CheckContents(TStream& stream) { return IsGifStream(stream); }

void TFPReaderGIF::ImageRead(TStream& stream, TFPCustomImage& image) {
  TAnimatedGif gif(stream);
  gif.Step(gif.GetWidth(), gif.GetHeight());
  // Without frames the picture is its logical screen in the background colour.
  TMemBitmap blank(gif.GetWidth(), gif.GetHeight());
  blank.FillColor(gif.GifBackground());
  const TMemBitmap& first = gif.Scaled() ? *gif.Scaled() : blank;
  // A memory bitmap takes the whole pixel buffer in one copy, with MarkChanged after it because
  // the pixels are written directly through Data(). Other image classes go pixel by pixel through
  // SetColor.
  if (auto* target = dynamic_cast<TMemBitmap*>(&image)) {
    target->SetSize(first.Width(), first.Height());
    std::copy(first.Data(), first.Data() + first.PixelCount(), target->Data());
    target->MarkChanged();
    return;
  }
  image.SetSize(first.Width(), first.Height());
  for (int y = 0; y < first.Height(); ++y) {
    for (int x = 0; x < first.Width(); ++x) image.SetColor(x, y, first.GetColor(x, y));
  }
}

}  // namespace tsq
