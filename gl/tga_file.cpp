/*
 * Decodes Targa images into bitmap data and writes bitmap data out as uncompressed Targa. Loading
 * parses the fixed header, picks a pixel format, checks the claimed size against the bytes left
 * and decodes raw rows or run-length packets into a fresh buffer. Both decoders count pixels in
 * file order and leave the orientation to one placer object. Saving brings red-first formats into
 * blue-first order, then writes the header and the pixels as they lie in memory.
 */
#include "gl/tga_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/pixel_math.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

namespace {

constexpr int kTgaHeaderSize = 18;
constexpr uint8_t kTgaTrueColor = 2, kTgaGrey = 3, kTgaRleTrueColor = 10, kTgaRleGrey = 11;
constexpr uint8_t kTgaRightToLeft = 0x10, kTgaTopToBottom = 0x20;
constexpr int64_t kTgaCacheSize = 16384;
// A run packet covers at most 128 pixels with one header byte and one pixel.
constexpr int64_t kMaxPixelsPerPacket = 128;

struct TgaHeader {
  uint8_t idLength, colorMapType, imageType;
  uint16_t colorMapStart, colorMapLength;
  uint8_t colorMapEntrySize;
  uint16_t xOrigin, yOrigin, width, height;
  uint8_t bitsPerPixel, imageDescriptor;
};

// Reads field by field in file order, because the struct may hold padding and can't be filled as a
// block. The reads add up to the 18 header bytes: 3 + 4 + 1 + 8 + 2.
TgaHeader ParseHeader(const uint8_t* bytes) {
  TglHeaderReader reader(bytes, kTgaHeaderSize);
  TgaHeader h;
  h.idLength = reader.U8();
  h.colorMapType = reader.U8();
  h.imageType = reader.U8();
  h.colorMapStart = reader.U16();
  h.colorMapLength = reader.U16();
  h.colorMapEntrySize = reader.U8();
  h.xOrigin = reader.U16();
  h.yOrigin = reader.U16();
  h.width = reader.U16();
  h.height = reader.U16();
  h.bitsPerPixel = reader.U8();
  h.imageDescriptor = reader.U8();
  return h;
}

// Bit depth, grey or colour, and the alpha bit count in the descriptor's low four bits together
// select the format. With 16 bits, image type 2 and descriptor 0x21, alpha is 1 and the result is
// tfA1RGB5us1.
TglBitmapFormat TgaFormat(const TgaHeader& h) {
  const bool grey = h.imageType == kTgaGrey || h.imageType == kTgaRleGrey;
  const int alpha = h.imageDescriptor & 0x0F;
  switch (h.bitsPerPixel) {
    case 8:
      if (grey && alpha == 0) return tfLuminance8ub1;
      if (grey && alpha == 8) return tfAlpha8ub1;
      break;
    case 16:
      if (grey && alpha == 0) return tfLuminance16us1;
      if (grey && alpha == 8) return tfLuminance8Alpha8ub2;
      if (!grey && alpha == 0) return tfX1RGB5us1;
      if (!grey && alpha == 1) return tfA1RGB5us1;
      if (!grey && alpha == 4) return tfARGB4us1;
      break;
    case 24:
      if (!grey && alpha == 0) return tfBGR8ub3;
      break;
    case 32:
      if (grey && alpha == 0) return tfDepth32ui1;
      if (!grey && alpha == 0) return tfX2RGB10ui1;
      if (!grey && alpha == 2) return tfA2RGB10ui1;
      if (!grey && alpha == 8) return tfARGB8ui1;
      break;
  }
  throw EglBitmap("LoadTga - unsupported format");
}

// Where the i-th pixel of the file goes in memory.
class TgaPixelPlacer {
public:
  TgaPixelPlacer(uint8_t* buffer, const TgaHeader& h, int64_t pixelSize)
      : buffer_(buffer), width_(h.width), height_(h.height), pixelSize_(pixelSize),
        topToBottom_(h.imageDescriptor & kTgaTopToBottom), rightToLeft_(h.imageDescriptor & kTgaRightToLeft) {}

  // In an image 4 wide and 3 high with 3-byte pixels and neither flag set, index 1 is file row 0,
  // column 1, so y = 2, x = 1 and the offset is (2 * 4 + 1) * 3 = 27.
  uint8_t* At(int64_t index) const {
    const int64_t fileRow = index / width_, fileColumn = index % width_;
    const int64_t y = topToBottom_ ? fileRow : height_ - 1 - fileRow;
    const int64_t x = rightToLeft_ ? width_ - 1 - fileColumn : fileColumn;
    return buffer_ + (y * width_ + x) * pixelSize_;
  }

private:
  uint8_t* buffer_;
  int64_t width_, height_, pixelSize_;
  bool topToBottom_, rightToLeft_;
};

void TgaReadUncompressed(TStream& stream, const TgaPixelPlacer& placer, const TgaHeader& h, int64_t pixelSize) {
  const int64_t rowSize = int64_t{h.width} * pixelSize;
  std::vector<uint8_t> row(static_cast<size_t>(rowSize));
  for (int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
    stream.ReadBuffer(row.data(), rowSize);
    for (int64_t x = 0; x < h.width; ++x) {
      std::memcpy(placer.At(fileRow * h.width + x), row.data() + x * pixelSize, pixelSize);
    }
  }
}

// Reads the stream in large pieces; the run-length packets are tiny.
class TgaCache {
public:
  explicit TgaCache(TStream& stream) : stream_(stream), bytes_(kTgaCacheSize) {}

  void Read(uint8_t* out, int64_t count) {
    while (count > 0) {
      if (position_ == filled_) Refill();
      const int64_t step = std::min(count, filled_ - position_);
      std::memcpy(out, bytes_.data() + position_, step);
      position_ += step;
      out += step;
      count -= step;
    }
  }

private:
  // Called only once the cached bytes are used up, since it overwrites them from the start. Asking
  // for no more than remains lets a short last piece load, and an exhausted stream throws instead
  // of looping forever in Read.
  void Refill() {
    const int64_t want = std::min<int64_t>(kTgaCacheSize, RemainingBytes(stream_));
    if (want <= 0) throw EReadError("Stream read error");
    stream_.ReadBuffer(bytes_.data(), want);
    filled_ = want;
    position_ = 0;
  }

  TStream& stream_;
  std::vector<uint8_t> bytes_;
  int64_t filled_ = 0;
  int64_t position_ = 0;
};

void TgaReadCompressed(TStream& stream, const TgaPixelPlacer& placer, const TgaHeader& h, int64_t pixelSize) {
  TgaCache cache(stream);
  const int64_t total = int64_t{h.width} * h.height;
  int64_t done = 0;
  // Four bytes hold a pixel of every format TgaFormat returns, the widest being 32 bits.
  uint8_t pixel[4];
  while (done < total) {
    uint8_t packet = 0;
    cache.Read(&packet, 1);
    // The low seven bits store the count less one: 0x82 is a run of 3 pixels, 0x02 is 3 pixels
    // stored singly.
    const int64_t count = (packet & 0x7F) + 1;
    const bool run = (packet & 0x80) != 0;
    if (run) cache.Read(pixel, pixelSize);
    for (int64_t i = 0; i < count; ++i) {
      if (!run) cache.Read(pixel, pixelSize);
      // A packet claiming more pixels than remain fills the image; the rest is dropped.
      if (done < total) std::memcpy(placer.At(done++), pixel, pixelSize);
    }
  }
}

void ReadTga(TglBitmapData& data, TStream& stream, const TgaHeader& h) {
  if (h.idLength > 0) {
    uint8_t id[255];
    stream.ReadBuffer(id, h.idLength);
  }
  const TglBitmapFormat format = TgaFormat(h);
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  // Must come before the placer is used, which divides by the width.
  if (h.width == 0 || h.height == 0) throw EglBitmap("LoadTga - invalid image size");
  CheckDecodedSize(data, h.width, h.height, d);
  const int64_t pixelSize = d.GetSize(1, 1);
  const int64_t rowSize = d.GetSize(h.width, 1);
  const bool compressed = h.imageType == kTgaRleTrueColor || h.imageType == kTgaRleGrey;
  const int64_t remaining = RemainingBytes(stream);
  // Checked before allocating, so a short file claiming a huge image gets no buffer. For packed
  // data it is only a lower bound: 1000 by 1000 pixels need at least 7813 bytes to pass, and a
  // stream that still runs out makes the cache throw.
  const bool enoughData = compressed ? int64_t{h.width} * h.height <= remaining * kMaxPixelsPerPacket
                                     : rowSize * h.height <= remaining;
  if (!enoughData) throw EglBitmap("LoadTga - image data is incomplete");
  TglBitmapBuffer buffer = AllocateBitmapBuffer(rowSize * h.height);
  const TgaPixelPlacer placer(buffer.get(), h, pixelSize);
  if (compressed) TgaReadCompressed(stream, placer, h, pixelSize);
  else TgaReadUncompressed(stream, placer, h, pixelSize);
  data.SetData(std::move(buffer), format, h.width, h.height);
}

}  // namespace

bool LoadTgaFile(TglBitmapData& data, TStream& stream) {
  // Loaded or not, the stream goes back to where the header began: the guard is never kept.
  const TRewindOnFailure rewind(stream);
  uint8_t bytes[kTgaHeaderSize];
  if (!ReadFully(stream, bytes, sizeof bytes)) return false;
  const TgaHeader h = ParseHeader(bytes);
  const bool known = h.imageType == kTgaTrueColor || h.imageType == kTgaGrey || h.imageType == kTgaRleTrueColor ||
                     h.imageType == kTgaRleGrey;
  // The format has no signature at its start, so these fields decide whether to go on. False means
  // not recognised; trouble found after this point throws.
  if (h.colorMapType != 0 || !known) return false;
  ReadTga(data, stream, h);
  return true;
}

void SaveTgaFile(const TglBitmapData& data, TStream& stream) {
  TglBitmapFormat format = data.Format();
  // TGA stores colour as blue, green, red: the red-first formats go through their BGR twins.
  TglBitmapData converted;
  const TglBitmapData* source = &data;
  if (format == tfRGB8ub3 || format == tfRGBA8ub4) {
    const TglBitmapFormat stored = format == tfRGB8ub3 ? tfBGR8ub3 : tfBGRA8ub4;
    // data is const and ConvertTo works in place, so the conversion runs on a copy.
    const int64_t size = data.GetFormatDescriptor().GetSize(data.Dimension());
    TglBitmapBuffer copy = AllocateBitmapBuffer(size);
    if (size > 0) std::memcpy(copy.get(), data.Data(), size);
    converted.SetData(std::move(copy), format, data.GetWidth(), data.GetHeight());
    converted.ConvertTo(stored);
    source = &converted;
    format = stored;
  }
  // Tested before the header goes out, so an unsupported format writes nothing.
  if (!TgaSupportsFormat(format)) throw EglBitmapUnsupportedFormat(format);
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  TglHeaderWriter header;
  header.U8(0);
  header.U8(0);
  // An alpha-only format is stored as grey; with 8 alpha bits TgaFormat turns it back into
  // tfAlpha8ub1.
  header.U8(d.IsGrayscale() || (d.HasAlpha() && !d.HasRed()) ? kTgaGrey : kTgaTrueColor);
  header.U16(0);
  header.U16(0);
  header.U8(0);
  header.U16(0);
  header.U16(0);
  // A dimension of 0 is written as 1, as ReadTga rejects 0.
  header.U16(static_cast<uint16_t>(std::max(source->GetWidth(), 1)));
  header.U16(static_cast<uint16_t>(std::max(source->GetHeight(), 1)));
  header.U8(static_cast<uint32_t>(d.BitsPerPixel()));
  // Eight alpha bits give 8 | 0x20 = 0x28. The flag marks the first row in memory as the top one,
  // so the rows need no reversal.
  header.U8((CountSetBits(d.Range().a) & 0x0F) | kTgaTopToBottom);
  header.WriteTo(stream);
  const int64_t size = d.GetSize(source->Dimension());
  if (size > 0 && source->Data()) stream.WriteBuffer(source->Data(), size);
}

}  // namespace tsq
