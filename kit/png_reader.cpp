/*
 * Decodes a PNG stream directly into the pixel words of a TPixelImage. A stream of another format
 * gives false, while a refused or broken picture throws EInvalidGraphic.
 */
#include <bit>
#include <cstring>
#include <string>

#include "foundation/picture_limits.h"
#include "kit/bmp_reader.h"
#include "kit/graphic.h"
#include "picture/png_decoder.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

bool ReadPngImage(TStream& stream, TPixelImage& image) {
  TRewindOnFailure rewind(stream);
  // Blue, green, red and alpha bytes are the image's 0xAARRGGBB words on a little-endian
  // machine: the rows are decoded straight into them.
  static_assert(std::endian::native == std::endian::little);
  // Measures the picture as it will lie in memory, 32 bits a pixel, and answers an empty string if
  // it fits.
  const TPictureSizeCheck checkSize = [](int64_t width, int64_t height, int64_t) {
    return PictureFits(width, height, 8 * sizeof(uint32_t), kMaxBitmapSide)
               ? std::string()
               : PictureTooLargeMessage(width, height, 8 * sizeof(uint32_t), kMaxBitmapSide);
  };
  // Sizes the image and lends the decoder its buffer. Nothing undoes this if decoding fails later,
  // so after an exception the image's contents must not be used.
  const TPictureStorage intoImage = [&image](const TPictureLayout& layout) {
    image.Width = layout.width;
    image.Height = layout.height;
    image.Pixels.resize(size_t(layout.width) * size_t(layout.height));
    return reinterpret_cast<uint8_t*>(image.Pixels.data());
  };
  const TDecodeResult result = DecodePng(stream, TPngRows::Bgra8, checkSize, intoImage);
  switch (result.outcome) {
    case TDecodeOutcome::NotThisFormat: return false;
    case TDecodeOutcome::Refused: throw EInvalidGraphic(result.reason);
    case TDecodeOutcome::Broken:
      throw EInvalidGraphic("PNG: " + (result.reason.empty() ? std::string("broken image") : result.reason));
    case TDecodeOutcome::Decoded: break;
  }
  // Reached on success only; the false return and the throws leave without it.
  rewind.Keep();
  return true;
}

}  // namespace tsq
