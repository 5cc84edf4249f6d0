/*
 * Draws one brick wall twice, as colours and as heights. Both pictures walk the pixels row by row
 * and take their layout from BrickAt, so mortar and bricks fall on the same pixels in each. Their
 * grain comes from Roughness under different salts. The randomness is a hash of lattice
 * coordinates, with no state carried from pixel to pixel.
 */
#include "tools/presetgen/preset_pictures.h"

#include <algorithm>
#include <cmath>

namespace tsq::presetgen {
namespace {

constexpr uint32_t kSeed = 0x7e55011u;
constexpr int kBrickWidth = 64;
constexpr int kBrickHeight = 32;
constexpr int kMortar = 4;

// A hash of a lattice point: the same point always gives the same value in 0 .. 1.
float Lattice(int x, int y, uint32_t salt) {
  uint32_t h = kSeed ^ salt;
  h ^= static_cast<uint32_t>(x) * 0x27d4eb2du;
  h = (h ^ (h >> 15)) * 0x85ebca6bu;
  h ^= static_cast<uint32_t>(y) * 0x165667b1u;
  h = (h ^ (h >> 13)) * 0xc2b2ae35u;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the largest value divides to exactly 1.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise of one octave with lattice cells of cell pixels, wrapping at the picture's edge
// so that the tiles repeat without a seam.
float ValueNoise(int x, int y, int cell, uint32_t salt) {
  // The cell size must divide kPictureSize for the wrap to fit. With cells of 32 there are 8: x =
  // 255 lies in cell 7, whose right neighbour 8 wraps to 0, the column at the left edge.
  const int cells = kPictureSize / cell;
  const int cx = x / cell, cy = y / cell;
  const float fx = Smooth(static_cast<float>(x % cell) / static_cast<float>(cell));
  const float fy = Smooth(static_cast<float>(y % cell) / static_cast<float>(cell));
  const auto at = [&](int ix, int iy) { return Lattice(ix % cells, iy % cells, salt); };
  const float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * fx;
  const float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Three octaves, in 0 .. 1.
float Roughness(int x, int y, uint32_t salt) {
  // The weights 4, 2 and 1 add up to the divisor, and each octave's own salt keeps their lattices
  // unrelated.
  return (ValueNoise(x, y, 32, salt) * 4.0f + ValueNoise(x, y, 8, salt + 1) * 2.0f + ValueNoise(x, y, 2, salt + 2)) /
         7.0f;
}

struct TBrickPoint {
  bool Mortar;
  float Dome;  // 1 in a brick's middle, falling towards its edges
  int Row, Column;
};

TBrickPoint BrickAt(int x, int y) {
  const int row = y / kBrickHeight;
  // Odd rows shift by half a brick: in row 1, x = 240 becomes 272, wraps to 16 and lands in column
  // 0, so a brick cut by the right edge continues at the left.
  const int shifted = (x + (row % 2) * kBrickWidth / 2) % kPictureSize;
  const int column = shifted / kBrickWidth;
  const int bx = shifted % kBrickWidth, by = y % kBrickHeight;
  const bool mortar = bx < kMortar || by < kMortar;
  // Distances count from the brick's edges inside the mortar. The factor 4 ends the slope early:
  // at by = 8, ey is 4 / 16 and the dome already reaches 1 if ex allows.
  const float ex = std::min(bx - kMortar, kBrickWidth - 1 - bx) / static_cast<float>(kBrickWidth / 2);
  const float ey = std::min(by - kMortar, kBrickHeight - 1 - by) / static_cast<float>(kBrickHeight / 2);
  const float dome = mortar ? 0.0f : std::sqrt(std::clamp(std::min(ex, ey) * 4.0f, 0.0f, 1.0f));
  return {mortar, dome, row, column};
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::unique_ptr<TglBitmapData> NewPicture(TglBitmapFormat format, int channels) {
  auto picture = std::make_unique<TglBitmapData>();
  // Rows are packed without padding, which lets the callers step one pointer through the whole
  // picture.
  picture->SetData(AllocateBitmapBuffer(int64_t{kPictureSize} * kPictureSize * channels), format, kPictureSize,
                   kPictureSize);
  return picture;
}

}  // namespace

std::unique_ptr<TglBitmapData> BrickColorPicture() {
  auto picture = NewPicture(tfRGB8ub3, 3);
  uint8_t* p = picture->Data();
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x, p += 3) {
      const TBrickPoint brick = BrickAt(x, y);
      const float grain = Roughness(x, y, 11);
      if (brick.Mortar) {
        const float grey = 0.62f + 0.2f * grain;
        p[0] = Byte(grey), p[1] = Byte(grey * 0.97f), p[2] = Byte(grey * 0.92f);
        // The loop header still moves p on to the next pixel.
        continue;
      }
      // Each brick its own shade, then grain and a darker rim.
      const float shade = 0.75f + 0.35f * Lattice(brick.Column, brick.Row, 5);
      const float light = shade * (0.7f + 0.3f * grain) * (0.85f + 0.15f * brick.Dome);
      p[0] = Byte(0.70f * light), p[1] = Byte(0.30f * light), p[2] = Byte(0.20f * light);
    }
  }
  return picture;
}

std::unique_ptr<TglBitmapData> BrickHeightPicture() {
  auto picture = NewPicture(tfLuminance8ub1, 1);
  uint8_t* p = picture->Data();
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x, ++p) {
      const TBrickPoint brick = BrickAt(x, y);
      // Mortar reaches at most 0.2 and bricks start at 0.55, so grain cannot blur the step between
      // them.
      const float grain = Roughness(x, y, 23);
      *p = Byte(brick.Mortar ? 0.1f + 0.1f * grain : 0.55f + 0.3f * brick.Dome + 0.15f * grain);
    }
  }
  return picture;
}

}  // namespace tsq::presetgen
