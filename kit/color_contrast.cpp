/*
 * Computes the contrast of two colours from their relative luminances, and shifts a text colour in
 * small steps until it is readable on its background.
 */
#include "kit/color_contrast.h"

#include <algorithm>
#include <cmath>

namespace tsq {
namespace {

double Linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor color) {
  return 0.2126 * Linear(ColorRed(color)) + 0.7152 * Linear(ColorGreen(color)) + 0.0722 * Linear(ColorBlue(color));
}

uint8_t Mix(uint8_t from, uint8_t to, double share) {
  return static_cast<uint8_t>(std::lround(from + (to - from) * share));
}

}  // namespace

double ContrastRatio(TColor a, TColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Larger over smaller, so the order of the arguments does not matter.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableOn(TColor text, TColor background, double ratio) {
  // Near 0.18 both ends do about equally well: white gives 1.05 / 0.23, black 0.23 / 0.05, each
  // roughly 4.6.
  const TColor towards = Luminance(background) < 0.18 ? clWhite : clBlack;
  TColor mixed = text;
  // Each step mixes from the original text colour, 5% further. Step 20 is pure white or black,
  // returned even if the ratio is still not reached.
  for (int step = 1; step <= 20 && ContrastRatio(mixed, background) < ratio; ++step) {
    const double share = step / 20.0;
    mixed = RGBToColor(Mix(ColorRed(text), ColorRed(towards), share), Mix(ColorGreen(text), ColorGreen(towards), share),
                       Mix(ColorBlue(text), ColorBlue(towards), share));
  }
  return mixed;
}

}  // namespace tsq
