#pragma once
// Truevision Targa: uncompressed and run-length true-colour and grey images.
#include "foundation/stream.h"

namespace tsq {

class TglBitmapData;

// Leaves the stream where the TGA began, whether it loaded or not.
bool LoadTgaFile(TglBitmapData& data, TStream& stream);
void SaveTgaFile(const TglBitmapData& data, TStream& stream);

}  // namespace tsq
