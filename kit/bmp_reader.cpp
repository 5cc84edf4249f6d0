/*
 * Decodes a BMP stream into straight-alpha words. The header is checked first, then the palette or
 * the channel masks are read into a layout, and each row that the row reader delivers is converted
 * through that layout. FailBitmap is handed to the reading functions as their way to report
 * errors, so these reach the caller as EInvalidGraphic.
 */
#include "kit/bmp_reader.h"

#include <bit>
#include <string>
#include <vector>

#include "foundation/picture_limits.h"
#include "kit/graphic.h"
#include "picture/bmp_decoder.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

namespace {

// The largest info header (version 5); anything else is no bitmap we know.
constexpr uint32_t kMaxInfoHeaderSize = 124;

[[noreturn]] void FailBitmap(const std::string& reason) { throw EInvalidGraphic("Bitmap: " + reason); }

// Puts the lowest byte first whatever the machine's byte order: the bytes 34 12 (hex) give 0x1234.
uint32_t Le(const uint8_t* p, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint32_t{p[i]} << (8 * i);
  return value;
}

// One channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  // The mask 0x7C00 gives shift 10 and max 31. A zero mask stays without shift and max, and Get
  // must not divide by that max.
  explicit TChannel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  // Scales with rounding: 16 of at most 31 gives (16 * 255 + 15) / 31 = 132. The product is formed
  // in 64 bits because a mask may cover all 32 bits. A channel without a mask yields absent.
  uint32_t Get(uint32_t pixel, uint32_t absent) const {
    if (!mask) return absent;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

// Up to 8 bits a pixel is an index into palette; above that the four channels are used and palette
// stays empty.
struct TBmpLayout {
  int bits = 0;
  TChannel r, g, b, a;
  std::vector<uint32_t> palette;
};

void SetMasks(TBmpLayout& layout, const TBmpMasks& masks) {
  layout.r = TChannel(masks.r);
  layout.g = TChannel(masks.g);
  layout.b = TChannel(masks.b);
  layout.a = TChannel(masks.a);
}

// Without masks in the file, 16-bit pixels have 5 bits per colour, and 24- and 32-bit pixels one
// byte each. The alpha mask is 0, so such pixels come out opaque.
TBmpMasks DefaultMasks(int bits) {
  if (bits == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  return {0xFF0000, 0xFF00, 0xFF, 0};
}

// The table gets one entry for every index that the bit count can express, so PixelAt needs no
// range check. entries must not hold more than that.
void SetPalette(TBmpLayout& layout, const std::vector<TBmpPaletteEntry>& entries) {
  layout.palette.assign(size_t{1} << layout.bits, 0xFF000000);  // indices beyond the table read black
  for (size_t i = 0; i < entries.size(); ++i) {
    const TBmpPaletteEntry& e = entries[i];
    layout.palette[i] = 0xFF000000 | uint32_t{e.r} << 16 | uint32_t{e.g} << 8 | e.b;
  }
}

uint32_t PixelAt(const TBmpLayout& layout, const uint8_t* row, int x) {
  if (layout.bits <= 8) {
    // With 4 bits and x = 3, bitPos is 12: byte 1, shift 0, the low half of that byte.
    const int bitPos = x * layout.bits;
    const int shift = 8 - layout.bits - bitPos % 8;  // first pixel in the highest bits
    return layout.palette[(row[bitPos / 8] >> shift) & ((1u << layout.bits) - 1)];
  }
  const uint32_t raw = Le(row + x * (layout.bits / 8), layout.bits / 8);
  return layout.a.Get(raw, 255) << 24 | layout.r.Get(raw, 0) << 16 | layout.g.Get(raw, 0) << 8 | layout.b.Get(raw, 0);
}

// Every pixel becomes a 32-bit word, whatever the file's bit count (1-bit rows grow 32 times);
// the size is looked at before the palette, the masks and the rows.
void CheckBitmapHeader(const TBmpHeader& header) {
  if (header.infoSize < kBmpInfoHeaderSize || header.infoSize > kMaxInfoHeaderSize) FailBitmap("unsupported header");
  if (header.width < 1 || header.Rows() < 1) FailBitmap("invalid image size");
  const int b = header.bitCount;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) FailBitmap("unsupported bit count");
  CheckPictureImageSize(header.width, header.Rows());
  // Masks are accepted for 16 and 32 bits only; the other depths must be plain uncompressed rows.
  const bool bitfields = header.compression == kBmpBitfields || header.compression == kBmpAlphaBitfields;
  if ((header.compression != kBmpRgb && !bitfields) || (bitfields && b != 16 && b != 32)) {
    FailBitmap("unsupported compression");
  }
}

void ReadBmpBody(TStream& stream, const TBmpHeader& header, TPixelImage& image) {
  CheckBitmapHeader(header);
  TBmpLayout layout;
  layout.bits = header.bitCount;
  const bool bitfields = header.compression != kBmpRgb;
  if (layout.bits <= 8) SetPalette(layout, ReadBmpPalette(stream, header, FailBitmap));
  else SetMasks(layout, bitfields ? ReadBmpMasks(stream, header, FailBitmap) : DefaultMasks(layout.bits));
  // Comes before the pixel buffer is allocated, so a stream rejected here costs no memory for the
  // image.
  CheckBmpRows(stream, header, FailBitmap);
  const int32_t width = header.width;
  image.Width = width;
  image.Height = static_cast<int>(header.Rows());
  image.Pixels.assign(size_t(width) * size_t(image.Height), 0);
  ReadBmpRows(stream, header, FailBitmap, [&](int64_t y, const uint8_t* row) {
    // The row number decides the place in the image, so the rows may arrive in any order.
    uint32_t* out = &image.Pixels[size_t(y) * size_t(width)];
    for (int x = 0; x < width; ++x) out[x] = PixelAt(layout, row, x);
  });
}

}  // namespace

void CheckPictureImageSize(int64_t width, int64_t height) {
  // The third argument is the bits per pixel of the decoded image: 8 * 4 = 32, whatever the file
  // uses.
  CheckPictureSize<EInvalidGraphic>(width, height, 8 * sizeof(uint32_t), kMaxBitmapSide);
}

bool ReadBmpImage(TStream& stream, TPixelImage& image) {
  // A return before Keep leaves the position to be restored, so that another reader can try the
  // same stream.
  TRewindOnFailure rewind(stream);
  TBmpHeader header;
  if (!ReadBmpHeader(stream, header, FailBitmap)) return false;
  ReadBmpBody(stream, header, image);
  rewind.Keep();
  return true;
}

}  // namespace tsq
