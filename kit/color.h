#pragma once
// Colours as 0x00BBGGRR, so that $FFFFFF is white and $0000FF red; clDefault keeps the theme's
// colour where a control offers one. Drawing uses the low 24 bits only.
#include <cstdint>

namespace tsq {

using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clDefault = 0x20000000;

constexpr uint8_t ColorRed(TColor color) { return static_cast<uint8_t>(color); }
constexpr uint8_t ColorGreen(TColor color) { return static_cast<uint8_t>(color >> 8); }
constexpr uint8_t ColorBlue(TColor color) { return static_cast<uint8_t>(color >> 16); }
constexpr TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}

}  // namespace tsq
