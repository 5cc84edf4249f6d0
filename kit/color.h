#pragma once
// Colours as 0x00BBGGRR, so that $FFFFFF is white; clDefault keeps the theme's colour.
#include <cstdint>

namespace tsq {

using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clDefault = 0x20000000;

}  // namespace tsq
