#pragma once
// GIF files for the tests, written with giflib's encoder: frames of palette indices with their
// own place, local colour table, graphic control values and interlacing.
#include <gif_lib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stream.h"

namespace tsq::test {

struct TTestGifControl {
  int delayCentiseconds = 0;
  int disposal = 0;
  int transparentIndex = -1;
};

struct TTestGifFrame {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> indices;  // width * height, row-major
  std::optional<TTestGifControl> control;
  std::vector<GifColorType> localColors;  // empty: the global table
  bool interlaced = false;
};

struct TTestGif {
  int width = 1, height = 1;
  std::vector<GifColorType> globalColors = {{0, 0, 0}, {255, 255, 255}};
  int backgroundIndex = 0;
  std::vector<TTestGifFrame> frames;
};

// Black, white, red and blue, and their pixels as the decoder gives them (0xAARRGGBB).
inline const std::vector<GifColorType> kFourColours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
constexpr uint32_t kBlackPixel = 0xFF000000, kWhitePixel = 0xFFFFFFFF, kRedPixel = 0xFFFF0000, kBluePixel = 0xFF0000FF;

// A frame of indices in rows of width at (left, top).
TTestGifFrame GifFrame(int left, int top, int width, std::vector<uint8_t> indices,
                       std::optional<TTestGifControl> control = std::nullopt);

std::vector<uint8_t> EncodeGif(const TTestGif& gif);
TMemoryStream StreamOf(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace tsq::test
