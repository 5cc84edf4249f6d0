#pragma once
// Windows bitmaps: palette, bit-field and plain 16-, 24- and 32-bit images, read and written here.
#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

bool LoadBmpFile(TglBitmapData& data, TStream& stream);
void SaveBmpFile(const TglBitmapData& data, TStream& stream);

}  // namespace tsq
