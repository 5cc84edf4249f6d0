#pragma once
// Turns a described in-memory image into plain 8- or 16-bit channel rows for an encoder.
#include <cstdint>
#include <vector>

#include "gl/image_raw.h"

namespace tsq {

struct TglCodecLayout {
  bool grey = false;
  bool alpha = false;
  int bitDepth = 8;  // 8 or 16; 16-bit samples are written big-endian
  int Channels() const { return (grey ? 1 : 3) + (alpha ? 1 : 0); }
  int64_t RowBytes(int32_t width) const { return int64_t{width} * Channels() * bitDepth / 8; }
};

// The rows of the image in the layout, each channel rescaled to the layout's bit depth.
std::vector<uint8_t> BuildCodecRows(const TglRawImage& image, const TglCodecLayout& layout);
// One row of pixels described by description (at in) in the layout, layout.RowBytes(width)
// bytes at out.
void BuildCodecRow(const TglRawImageDescription& description, const uint8_t* in, const TglCodecLayout& layout,
                   uint8_t* out);

}  // namespace tsq
