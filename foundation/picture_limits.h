#pragma once
// The largest picture any of the program's readers decodes. Run-length, deflate and LZW data
// and 1-bit rows let a file of a few megabytes claim gigabytes of pixels before its data proves
// anything, so every reader checks the size a picture decodes to against these limits before
// it allocates or decodes a pixel.
#include <cstdint>
#include <string>

namespace tsq {

// A picture becomes a texture, and GL_MAX_TEXTURE_SIZE of Mesa (the GL the program is built
// and tested on, llvmpipe and the hardware drivers alike) is 16384. Where a GL context is at
// hand the texture upload checks the driver's own limit as well.
constexpr int64_t kMaxPictureSide = 16384;
// The bytes one decoded picture (or all frames of one animation) may take: an 8192 x 8192
// picture of 16-bit RGBA fits exactly.
constexpr int64_t kMaxPictureBytes = int64_t{512} << 20;

// Whether a width x height picture of bitsPerPixel may be decoded: neither side above maxSide,
// and its bytes, with the bytesBefore that the same file decoded already, within
// kMaxPictureBytes. Sizes below 1 hold no pixels and fit; the readers refuse them on their own.
bool PictureFits(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t maxSide = kMaxPictureSide,
                 int64_t bytesBefore = 0) noexcept;

// "picture too large: 16384 x 16384 x 8 bytes, more than 512 MiB": the size, what came before
// it (earlier frames) or what it is to become (asFormat, "tfRGBA8ui1"), if anything, and the
// limit it passes: "more than 16384 pixels a side" (maxSide) or the bytes.
std::string PictureTooLargeMessage(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t maxSide = kMaxPictureSide,
                                   int64_t bytesBefore = 0, const std::string& asFormat = {});

// Raises E with PictureTooLargeMessage unless the picture fits.
template <typename E>
void CheckPictureSize(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t maxSide = kMaxPictureSide,
                      int64_t bytesBefore = 0) {
  if (!PictureFits(width, height, bitsPerPixel, maxSide, bytesBefore)) {
    throw E(PictureTooLargeMessage(width, height, bitsPerPixel, maxSide, bytesBefore));
  }
}

}  // namespace tsq
