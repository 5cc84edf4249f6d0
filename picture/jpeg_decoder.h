#pragma once
// JPEG decoding through libjpeg, into 8-bit grey or colour rows.
#include "foundation/stream.h"
#include "picture/decoded_picture.h"

namespace tsq {

// Scans beyond this many refuse a file: encoders write about ten, hand-made scan scripts a few
// dozen, and each scan is another pass over every block of the picture.
constexpr int kMaxJpegScans = 300;

// Decodes the JPEG at the stream's position. NotThisFormat unless the stream starts with the JPEG
// start-of-image marker; Broken for data that stops short or does not decode, and for colour
// separations other than grey and RGB; Refused for a size that checkSize refuses, for too many
// scans and for a picture whose decoding would need more memory than its size explains.
TDecodeResult DecodeJpeg(TStream& stream, const TPictureSizeCheck& checkSize);

}  // namespace tsq
