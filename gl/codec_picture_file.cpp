#include "gl/codec_picture_file.h"

#include <exception>
#include <string>
#include <utility>

#include "gl/bitmap_data.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/image_raw.h"
#include "gl/picture_decode_log.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

namespace {

// The raw image that holds a decoder's rows as they are: grey or RGB channels one after the
// other, the first in the lowest bits.
TglRawImageDescription DescribePicture(const TPictureLayout& layout) {
  TglRawImageDescription d;
  const auto depth = static_cast<uint8_t>(layout.bitDepth);
  const bool grey = layout.channels <= 2;
  const bool alpha = layout.channels == 2 || layout.channels == 4;
  d.colorModel = grey ? TglRawColorModel::Gray : TglRawColorModel::RGBA;
  d.width = layout.width;
  d.height = layout.height;
  d.depth = d.bitsPerPixel = layout.BitsPerPixel();
  // A grey picture's one channel counts as red, green and blue alike.
  d.precision = {depth, depth, depth, alpha ? depth : uint8_t{0}};
  const auto alphaShift = static_cast<uint8_t>((layout.channels - 1) * depth);
  if (grey) {
    d.shift = {0, 0, 0, alpha ? alphaShift : uint8_t{0}};
  } else {
    d.shift = {0, depth, static_cast<uint8_t>(2 * depth), alpha ? alphaShift : uint8_t{0}};
  }
  d.bytesPerLine = layout.rowBytes;
  return d;
}

// A refusal for the picture's size raises the size's exception, one for its cost the general one.
[[noreturn]] void RaiseRefusal(const TDecodeResult& result) {
  if (result.refusedForSize) throw EglBitmapSizeToLarge(result.reason);
  throw EglBitmap(result.reason);
}

}  // namespace

bool LoadCodecPicture(TglBitmapData& data, TStream& stream, const char* formatName, const TPictureDecoder& decode) {
  TRewindOnFailure rewind(stream);
  const TPictureSizeCheck checkSize = [&data](int64_t width, int64_t height, int64_t bitsPerPixel) {
    return data.AcceptsPicture(width, height, bitsPerPixel) ? std::string()
                                                            : data.PictureRefusal(width, height, bitsPerPixel);
  };
  TDecodeResult result;
  try {
    result = decode(stream, checkSize);
    if (result.outcome == TDecodeOutcome::Decoded) {
      TglRawImage image;
      image.SetDescription(DescribePicture(result.picture.layout), std::move(result.picture.pixels));
      if (data.AssignFromRawImage(std::move(image))) {
        rewind.Keep();
        return true;
      }
      result.outcome = TDecodeOutcome::Broken;
      result.reason = "no pixel format for its channels";
    }
  } catch (const std::exception& e) {
    result.outcome = TDecodeOutcome::Broken;
    result.reason = e.what();
  }
  if (result.outcome == TDecodeOutcome::Refused) RaiseRefusal(result);
  if (result.outcome == TDecodeOutcome::Broken) LogUndecodedPicture(formatName, result.reason);
  return false;
}

}  // namespace tsq
