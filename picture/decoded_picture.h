#pragma once
// What a picture decoder hands its caller: rows of plain channels, and why it did not when it
// did not. The callers (the kit's bitmaps, the GL layer's bitmap data) put the rows into their
// own pixel layouts and answer each outcome in their own way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tsq {

// Rows top to bottom, each rowBytes long; channels in the order grey, grey and alpha, red green
// blue, or red green blue alpha (blue green red alpha when bgra), each of bitDepth bits, 16-bit
// samples least significant byte first.
struct TPictureLayout {
  int32_t width = 0;
  int32_t height = 0;
  int channels = 0;  // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
  int bitDepth = 8;  // 8 or 16
  bool bgra = false;
  int64_t rowBytes = 0;

  int BitsPerPixel() const { return channels * bitDepth; }
  int64_t Bytes() const { return rowBytes * height; }
};

struct TDecodedPicture {
  TPictureLayout layout;
  std::unique_ptr<uint8_t[]> pixels;
};

enum class TDecodeOutcome {
  NotThisFormat,  // the first bytes are no file of the format; the stream is back where it was
  Decoded,
  Broken,   // the file is of the format, but its data did not decode
  Refused,  // a picture the decoder will not decode (its size, its cost); the user hears why
};

struct TDecodeResult {
  TDecodeOutcome outcome = TDecodeOutcome::NotThisFormat;
  TDecodedPicture picture;
  std::string reason;          // for Broken and Refused: the decoder's words
  bool refusedForSize = false;  // Refused by the caller's size check
};

inline TDecodeResult BrokenPicture(std::string reason) {
  TDecodeResult result;
  result.outcome = TDecodeOutcome::Broken;
  result.reason = std::move(reason);
  return result;
}

inline TDecodeResult RefusedPicture(std::string reason, bool forSize) {
  TDecodeResult result;
  result.outcome = TDecodeOutcome::Refused;
  result.reason = std::move(reason);
  result.refusedForSize = forSize;
  return result;
}

// Asked with the size a picture decodes to, once its header is read and before anything is
// allocated for it: "" lets it be decoded, any other text refuses it with that reason.
using TPictureSizeCheck = std::function<std::string(int64_t width, int64_t height, int64_t bitsPerPixel)>;

}  // namespace tsq
