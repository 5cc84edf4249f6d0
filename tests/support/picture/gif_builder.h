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

std::vector<uint8_t> EncodeGif(const TTestGif& gif);
TMemoryStream StreamOf(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace tsq::test
