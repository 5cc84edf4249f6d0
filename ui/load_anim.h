#pragma once
// The loading animation of the node windows: a GIF file embedded in the program at build time.
#include <cstdint>
#include <span>

namespace tsq {

std::span<const uint8_t> LoadAnimPicture();

}  // namespace tsq
