#pragma once
// How a texture item takes a picture: the readers know the item's format before they decode, so
// that they refuse a picture whose converted pixels would not fit the picture limits as soon as
// they know its size, and the picture comes out in that format.
#include <functional>

#include "gl/bitmap_data.h"

namespace tsq {

// Reads the picture into data with read (LoadFromFile, LoadFromStream or one reader) and
// converts it to format; raises when read does, and when the picture cannot be converted.
void LoadTexturePicture(TglBitmapData& data, TglBitmapFormat format, const std::function<void(TglBitmapData&)>& read);

}  // namespace tsq
