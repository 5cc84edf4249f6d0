#include "kit/bmp_reader.h"

#include <bit>
#include <cstring>

#include "foundation/picture_limits.h"
#include "kit/graphic.h"

namespace tsq {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

uint32_t Le(const uint8_t* p, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint32_t{p[i]} << (8 * i);
  return value;
}

// Reads exactly count bytes or raises: a header that promises more than the stream has is broken.
void ReadExactly(TStream& stream, void* buffer, int64_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t n = stream.Read(bytes + done, count - done);
    if (n <= 0) throw EInvalidGraphic("Bitmap: image data is incomplete");
    done += n;
  }
}

// One channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit TChannel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint32_t Get(uint32_t pixel, uint32_t absent) const {
    if (!mask) return absent;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

struct TBmpLayout {
  int32_t width = 0, height = 0;
  int bits = 0;
  uint32_t compression = 0;
  TChannel r, g, b, a;
  std::vector<uint32_t> palette;
};

void ReadMasks(TStream& stream, const uint8_t* info, uint32_t infoSize, uint32_t pixelOffset, TBmpLayout& layout) {
  uint8_t masks[16] = {};
  if (infoSize >= 52) {
    std::memcpy(masks, info + kInfoHeaderSize, infoSize >= 56 ? 16 : 12);
  } else {
    // Masks follow a plain info header; an alpha mask too when the pixels start after it.
    const bool alpha = layout.compression == kBiAlphaBitfields || pixelOffset >= kFileHeaderSize + kInfoHeaderSize + 16;
    ReadExactly(stream, masks, alpha ? 16 : 12);
  }
  layout.r = TChannel(Le(masks, 4));
  layout.g = TChannel(Le(masks + 4, 4));
  layout.b = TChannel(Le(masks + 8, 4));
  layout.a = TChannel(Le(masks + 12, 4));
}

void DefaultMasks(TBmpLayout& layout) {
  if (layout.bits == 16) {
    layout.r = TChannel(0x7C00), layout.g = TChannel(0x03E0), layout.b = TChannel(0x001F);
  } else {
    layout.r = TChannel(0xFF0000), layout.g = TChannel(0xFF00), layout.b = TChannel(0xFF);
  }
}

void ReadPalette(TStream& stream, int64_t at, uint32_t colorsUsed, TBmpLayout& layout) {
  const uint32_t maxEntries = 1u << layout.bits;
  const uint32_t entries = colorsUsed ? colorsUsed : maxEntries;
  if (entries > maxEntries) throw EInvalidGraphic("Bitmap: invalid color table");
  stream.SetPosition(at);
  std::vector<uint8_t> bytes(size_t{entries} * 4);
  ReadExactly(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
  layout.palette.assign(maxEntries, 0xFF000000);  // indices beyond the table read black
  for (uint32_t i = 0; i < entries; ++i) layout.palette[i] = 0xFF000000 | Le(&bytes[4 * i], 3);
}

uint32_t PixelAt(const TBmpLayout& layout, const uint8_t* row, int x) {
  if (layout.bits <= 8) {
    const int bitPos = x * layout.bits;
    const int shift = 8 - layout.bits - bitPos % 8;  // first pixel in the highest bits
    return layout.palette[(row[bitPos / 8] >> shift) & ((1u << layout.bits) - 1)];
  }
  const uint32_t raw = Le(row + x * (layout.bits / 8), layout.bits / 8);
  return layout.a.Get(raw, 255) << 24 | layout.r.Get(raw, 0) << 16 | layout.g.Get(raw, 0) << 8 | layout.b.Get(raw, 0);
}

void ReadRows(TStream& stream, const TBmpLayout& layout, TPixelImage& image) {
  const int32_t width = layout.width;
  const int64_t height = std::abs(int64_t{layout.height});
  const int64_t rowBytes = (int64_t{width} * layout.bits + 7) / 8;
  const int64_t stride = ((int64_t{width} * layout.bits + 31) / 32) * 4;
  if (stream.Size() - stream.Position() < stride * (height - 1) + rowBytes) {
    throw EInvalidGraphic("Bitmap: image data is incomplete");
  }
  image.Width = width;
  image.Height = static_cast<int>(height);
  image.Pixels.assign(size_t(width) * size_t(height), 0);
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  for (int64_t fileY = 0; fileY < height; ++fileY) {
    ReadExactly(stream, row.data(), fileY == height - 1 ? rowBytes : stride);
    const int64_t y = layout.height > 0 ? height - 1 - fileY : fileY;  // positive height: bottom-up
    uint32_t* out = &image.Pixels[size_t(y) * size_t(width)];
    for (int x = 0; x < width; ++x) out[x] = PixelAt(layout, row.data(), x);
  }
}

void ReadBmpBody(TStream& stream, int64_t start, uint32_t pixelOffset, TPixelImage& image) {
  uint8_t info[124] = {};
  ReadExactly(stream, info, 4);
  const uint32_t infoSize = Le(info, 4);
  if (infoSize < kInfoHeaderSize || infoSize > sizeof info) throw EInvalidGraphic("Bitmap: unsupported header");
  ReadExactly(stream, info + 4, infoSize - 4);
  TBmpLayout layout;
  layout.width = static_cast<int32_t>(Le(info + 4, 4));
  layout.height = static_cast<int32_t>(Le(info + 8, 4));
  layout.bits = static_cast<int>(Le(info + 14, 2));
  layout.compression = Le(info + 16, 4);
  const uint32_t colorsUsed = Le(info + 32, 4);
  const int64_t height = std::abs(int64_t{layout.height});
  if (layout.width < 1 || height < 1) throw EInvalidGraphic("Bitmap: invalid image size");
  const int b = layout.bits;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) {
    throw EInvalidGraphic("Bitmap: unsupported bit count");
  }
  // Every pixel becomes a 32-bit word, whatever the file's bit count (1-bit rows grow 32 times).
  CheckPictureImageSize(layout.width, height);
  const bool bitfields = layout.compression == kBiBitfields || layout.compression == kBiAlphaBitfields;
  if ((layout.compression != kBiRgb && !bitfields) || (bitfields && b != 16 && b != 32)) {
    throw EInvalidGraphic("Bitmap: unsupported compression");
  }
  if (b <= 8) ReadPalette(stream, start + kFileHeaderSize + infoSize, colorsUsed, layout);
  else if (bitfields) ReadMasks(stream, info, infoSize, pixelOffset, layout);
  else DefaultMasks(layout);
  stream.SetPosition(start + pixelOffset);
  ReadRows(stream, layout, image);
}

}  // namespace

void CheckPictureImageSize(int64_t width, int64_t height) {
  CheckPictureSize<EInvalidGraphic>(width, height, 8 * sizeof(uint32_t), kMaxBitmapSide);
}

bool ReadBmpImage(TStream& stream, TPixelImage& image) {
  const int64_t start = stream.Position();
  uint8_t header[kFileHeaderSize];
  if (stream.Read(header, sizeof header) != sizeof header || header[0] != 'B' || header[1] != 'M') {
    stream.SetPosition(start);
    return false;
  }
  try {
    ReadBmpBody(stream, start, Le(header + 10, 4), image);
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  return true;
}

}  // namespace tsq
