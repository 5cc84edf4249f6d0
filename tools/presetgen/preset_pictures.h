#pragma once
// The pictures of the preset projects, drawn from a fixed seed so that every build packs the
// same bytes: running bond bricks with mortar, roughened by value noise.
#include <cstdint>
#include <memory>

#include "gl/bitmap_data.h"

namespace tsq::presetgen {

constexpr int32_t kPictureSize = 256;

// Red-brown bricks of varying shade in light grey mortar (tfRGB8ub3).
std::unique_ptr<TglBitmapData> BrickColorPicture();
// The same bricks as heights: bricks high and slightly domed, mortar low (tfLuminance8ub1).
std::unique_ptr<TglBitmapData> BrickHeightPicture();

}  // namespace tsq::presetgen
