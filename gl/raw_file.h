#pragma once
// The program's own raw texture file: a 31-byte "glBMP" header, then the pixel buffer as held in
// memory. The format is found again from precision, shift and bits per pixel.
#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

constexpr int kRawHeaderSize = 31;

bool LoadRawFile(TglBitmapData& data, TStream& stream);
void SaveRawFile(const TglBitmapData& data, TStream& stream);

}  // namespace tsq
