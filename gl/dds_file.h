#pragma once
// DirectDraw surfaces: the top-level image of DXT1/3/5, luminance, alpha and RGB bit-mask files.
#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

bool LoadDdsFile(TglBitmapData& data, TStream& stream);
void SaveDdsFile(const TglBitmapData& data, TStream& stream);

}  // namespace tsq
