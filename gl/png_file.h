#pragma once
// PNG reading and writing through libpng.
#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

// False, with the stream back at its start, unless the stream holds a PNG that decodes; a decode
// error of any kind is such a false.
bool LoadPngFile(TglBitmapData& data, TStream& stream);
// Grey, grey and alpha, RGB or RGBA by the data's channels; 16 bits per channel when the data
// has more than 8.
void SavePngFile(const TglBitmapData& data, TStream& stream);

}  // namespace tsq
