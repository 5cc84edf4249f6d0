/*
 * Paints a 16 by 16 button picture pixel by pixel: one flat colour for red, green or blue, a
 * checkerboard for alpha; the caller owns the new bitmap.
 */
#include "ui/mask_button_pictures.h"

#include <cstdint>

namespace tsq {
namespace {

constexpr int kSize = 16;
constexpr int kCheckerCell = 4;
// Opaque 0xAARRGGBB.
constexpr uint32_t kGrey = 0xFF999999;
constexpr uint32_t kWhite = 0xFFFFFFFF;

uint32_t ChannelColor(TMaskChannel channel) {
  switch (channel) {
    case TMaskChannel::mcRed: return 0xFFE02020;
    case TMaskChannel::mcGreen: return 0xFF20B020;
    case TMaskChannel::mcBlue: return 0xFF2040E0;
    case TMaskChannel::mcAlpha: break;
  }
  return kGrey;
}

uint32_t PixelAt(TMaskChannel channel, int x, int y) {
  if (channel != TMaskChannel::mcAlpha) return ChannelColor(channel);
  // Cells of 4 pixels alternate by the parity of column plus row: (5, 2) lies in cell (1, 0), an
  // odd sum, so it is grey; (5, 6) in cell (1, 1) is white.
  return ((x / kCheckerCell + y / kCheckerCell) % 2 == 0) ? kWhite : kGrey;
}

}  // namespace

std::unique_ptr<TBitmap> NewMaskButtonPicture(TMaskChannel channel) {
  auto picture = std::make_unique<TBitmap>(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) picture->SetPixel(x, y, PixelAt(channel, x, y));
  return picture;
}

}  // namespace tsq
