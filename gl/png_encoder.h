#pragma once
// The PNG writer: the picture's rows are filtered and deflated in pieces on several threads and
// written as one PNG stream (signature, header, image data, end), rows in memory order.
#include <cstdint>

#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

struct TglPngEncoding {
  // Threads that filter and deflate; 0: one per processor this process may run on.
  int threads = 0;
  // The filtered bytes one piece holds at least (whole rows; the last piece may be shorter).
  int64_t pieceBytes = 512 * 1024;
};

// Grey, grey and alpha, RGB or RGBA by the data's channels; 16 bits per channel when the data
// has more than 8. Raises EglBitmap for data that has no such layout, and the stream's own
// failure when a write fails.
void EncodePng(const TglBitmapData& data, TStream& stream, const TglPngEncoding& encoding = {});

}  // namespace tsq
