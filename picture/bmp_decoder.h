#pragma once
// The structure of a Windows bitmap, read once for every caller: file and info header, bit-field
// masks, palette and rows with their padding. What a caller accepts (bit counts, compressions)
// and how it turns the file's pixels into its own stays with the caller.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

constexpr uint16_t kBmpType = 0x4D42;  // "BM"
constexpr uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3, kBmpAlphaBitfields = 6;
constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpInfoHeaderSize = 40;

struct TBmpMasks {
  uint32_t r = 0, g = 0, b = 0, a = 0;
  bool Empty() const { return (r | g | b | a) == 0; }
};

struct TBmpPaletteEntry {
  uint8_t b = 0, g = 0, r = 0, reserved = 0;
  bool Grey() const { return b == g && g == r; }
};

struct TBmpHeader {
  int64_t start = 0;  // where the file header began
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows stored bottom-up
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;

  int64_t Rows() const { return height < 0 ? -int64_t{height} : int64_t{height}; }
  // The bytes of a row's pixels in the file, without its padding.
  int64_t FileRowBytes() const { return (int64_t{width} * bitCount + 7) / 8; }
};

// A row's bytes in the file: its pixels, padded to a multiple of 4 bytes.
inline int64_t BmpRowStride(int64_t width, int bits) { return ((width * bits + 31) & ~int64_t{31}) >> 3; }

// Raises the caller's exception for a broken file, with the reason ("invalid color table");
// never returns.
using TBmpFailure = std::function<void(const std::string& reason)>;

// False unless the stream starts with "BM" (the caller rewinds, TRewindOnFailure); else reads the
// file header and the 40 bytes that every info header starts with. A stream that ends inside them fails.
bool ReadBmpHeader(TStream& stream, TBmpHeader& header, const TBmpFailure& fail);
// The masks of a bit-field bitmap, after the 40 bytes of the info header (inside newer, larger
// headers): an alpha mask too when the header is large enough or the pixels start after it.
TBmpMasks ReadBmpMasks(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail);
// The palette after the info header: colorsUsed entries, or 2^bitCount when that is 0; more
// than 2^bitCount fail as "invalid color table".
std::vector<TBmpPaletteEntry> ReadBmpPalette(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail);
// Checks that the stream holds every row from the pixel offset on ("image data is incomplete"
// fails), so that nothing is allocated for rows that are not there.
void CheckBmpRows(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail);
// Hands each row's pixel bytes to take with the row's index top to bottom, in file order. The last
// row's padding may be missing from the file.
void ReadBmpRows(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail,
                 const std::function<void(int64_t y, const uint8_t* fileRow)>& take);

}  // namespace tsq
