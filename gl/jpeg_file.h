#pragma once
// JPEG reading and writing through libjpeg.
#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

// False, with the stream back at its start, unless the stream holds a complete JPEG that decodes
// to grey or RGB.
bool LoadJpegFile(TglBitmapData& data, TStream& stream);
// Grey or RGB, 8 bits, without alpha, libjpeg's default quality.
void SaveJpegFile(const TglBitmapData& data, TStream& stream);

}  // namespace tsq
