#pragma once
// Picture files that are valid in form and absurd in size: a few megabytes that claim gigabytes
// of pixels. The readers must refuse each of them before they allocate or decode. Made here, in
// a moment, rather than kept as large files; the tests load them whole, the fuzz seeds take
// their first bytes (the headers, which is all a reader needs to refuse them).
#include <cstdint>
#include <string>
#include <vector>

namespace tsq::test {

struct THostilePicture {
  std::string name;            // also the seed file's name
  std::vector<uint8_t> bytes;  // the file, or its head when fileSize is larger
  int64_t fileSize = 0;        // the whole file: the bytes, then zeros up to this size
};

// 16384 x 16384 pixels of 32-bit colour in 10 MB of run-length packets (1 GiB decoded).
THostilePicture RunLengthTga();
// 16384 x 16384 pixels of 16-bit RGBA, all zero, in about 2 MB of deflate data (2 GiB decoded).
THostilePicture ZeroPng();
// 16384 x 16384 pixels of 8-bit grey, interlaced, all zero, in 261 KB: 256 MiB decoded, within
// the picture limits, and four times that as a texture of 8-bit RGBA.
THostilePicture InterlacedGreyPng();
// A 1 x 1 screen with one 65535 x 65535 image of one colour in 1.6 MB of LZW codes: 4.3 billion
// pixels to decode, all but one of them off the screen.
THostilePicture WideGif();
// A side x side Windows bitmap of 1 bit per pixel (at 32767: 134 MB of zero rows, which grow 32
// times into 32-bit pixels; at 16384: 32 MB, 256 MiB of grey bytes). Only the headers are held;
// the rows are the zeros up to fileSize.
THostilePicture OneBitBmp(int32_t side = 32767);

// Writes the picture as a file, its zeros as a hole that takes no disk space.
void WriteSparseFile(const THostilePicture& picture, const std::string& path);

// The bytes of a PNG of zeros of the given size and layout (colour type 6, 16 bits, for
// example), made as fast as the rows repeat.
std::vector<uint8_t> PngOfZeros(uint32_t width, uint32_t height, int colorType, int bitDepth,
                                bool interlaced = false);

// A progressive JPEG of side x side grey pixels of one shade: one scan of the DC coefficients,
// then scans - 1 copies of one scan of all AC coefficients, which holds a few bytes of empty
// runs. Each scan costs the decoder a pass over every block of the picture.
std::vector<uint8_t> ManyScanJpeg(int side, int scans);

}  // namespace tsq::test
