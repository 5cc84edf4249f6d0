#include "tests/support/hostile_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tsq::test {

namespace {

void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutBe(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

// Raw deflate data of a run of zeros; a full flush after it leaves the compressor as it began,
// so the same bytes deflate a second run just the same.
std::vector<uint8_t> DeflateFlushed(z_stream& z, const std::vector<uint8_t>& input, int flush) {
  std::vector<uint8_t> out(input.size() + 1024);
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, flush) == Z_STREAM_ERROR || z.avail_in != 0) throw std::runtime_error("deflate failed");
  out.erase(out.end() - z.avail_out, out.end());  // only shrinks, so nothing is filled
  return out;
}

// The zlib stream of count zeros, from one deflated block of zeros repeated.
std::vector<uint8_t> ZlibOfZeros(uint64_t count) {
  constexpr uint64_t kBlock = uint64_t{1} << 20;
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  const std::vector<uint8_t> block(static_cast<size_t>(std::clamp<uint64_t>(count, 1, kBlock)), 0);
  const std::vector<uint8_t> rest(static_cast<size_t>(count % block.size()), 0);
  const std::vector<uint8_t> first = DeflateFlushed(z, block, Z_FULL_FLUSH);
  const std::vector<uint8_t> second = DeflateFlushed(z, block, Z_FULL_FLUSH);
  const std::vector<uint8_t> restDeflated = DeflateFlushed(z, rest, Z_FULL_FLUSH);
  const std::vector<uint8_t> end = DeflateFlushed(z, {}, Z_FINISH);
  deflateEnd(&z);
  if (first != second) throw std::runtime_error("a flushed block does not deflate the same twice");
  const uint64_t blocks = count / block.size();
  std::vector<uint8_t> out = {0x78, 0xDA};
  out.reserve(2 + first.size() * blocks + restDeflated.size() + end.size() + 4);
  for (uint64_t i = 0; i < blocks; ++i) out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), restDeflated.begin(), restDeflated.end());
  out.insert(out.end(), end.begin(), end.end());
  auto adlerOf = [](const std::vector<uint8_t>& bytes) {
    return adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  };
  uLong adler = adler32(0, nullptr, 0);
  for (uint64_t i = 0; i < blocks; ++i) adler = adler32_combine(adler, adlerOf(block), static_cast<z_off_t>(block.size()));
  adler = adler32_combine(adler, adlerOf(rest), static_cast<z_off_t>(rest.size()));
  PutBe(out, static_cast<uint32_t>(adler));
  return out;
}

// The bytes that the image data of an Adam7-interlaced picture holds: each of the seven passes
// is a small picture of its own, its rows with one filter byte each.
uint64_t InterlacedDataBytes(uint32_t width, uint32_t height, int bitsPerPixel) {
  struct TPass {
    uint32_t x, y, dx, dy;
  };
  constexpr TPass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t bytes = 0;
  for (const TPass& pass : kPasses) {
    const uint64_t columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
    const uint64_t rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
    if (columns > 0) bytes += rows * (1 + (columns * bitsPerPixel + 7) / 8);
  }
  return bytes;
}

int PngChannels(int colorType) {
  switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: throw std::invalid_argument("PngOfZeros: colour type without a palette");
  }
}

// GIF codes least significant bit first, in data sub-blocks of 255 bytes.
class TGifCodeWriter {
public:
  void Put(uint32_t code, int bits) {
    buffer_ |= uint64_t{code} << filled_;
    filled_ += bits;
    while (filled_ >= 8) {
      PutByte(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  void Finish(std::vector<uint8_t>& out) {
    if (filled_ > 0) PutByte(static_cast<uint8_t>(buffer_));
    for (size_t at = 0; at < data_.size(); at += 255) {
      const size_t n = std::min<size_t>(255, data_.size() - at);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), data_.begin() + at, data_.begin() + at + n);
    }
    out.push_back(0);
  }

private:
  void PutByte(uint8_t byte) { data_.push_back(byte); }
  std::vector<uint8_t> data_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The LZW codes of count pixels of colour 0 at the minimum code size 2: each code names a run
// one pixel longer than the one before (the code the decoder defines as it reads it), until the
// table of 4096 codes is full; then the longest run is sent again and again. The code width
// follows the decoder's table exactly as giflib counts it.
void PutZeroRunCodes(TGifCodeWriter& writer, int64_t count) {
  constexpr uint32_t kClear = 4, kEnd = 5, kFirstFree = 6, kLargest = 4095;
  int bits = 3;
  uint32_t running = kFirstFree, widthLimit = 8;
  auto put = [&](uint32_t code) {
    writer.Put(code, bits);
    if (running < kLargest + 2 && ++running > widthLimit && bits < 12) {
      widthLimit <<= 1;
      ++bits;
    }
  };
  writer.Put(kClear, bits);  // the decoder starts as the clear code leaves it
  put(0);
  // Code c names a run of c - 4 pixels.
  for (int64_t left = count - 1; left > 0;) {
    const uint32_t longest = std::min(running - 1, kLargest);
    const int64_t run = std::min<int64_t>(longest - 4, left);
    put(run == 1 ? 0 : static_cast<uint32_t>(run + 4));
    left -= run;
  }
  writer.Put(kEnd, bits);
}

}  // namespace

std::vector<uint8_t> PngOfZeros(uint32_t width, uint32_t height, int colorType, int bitDepth, bool interlaced) {
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> header;
  PutBe(header, width);
  PutBe(header, height);
  header.insert(header.end(), {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colorType), 0, 0,
                               static_cast<uint8_t>(interlaced ? 1 : 0)});
  PutPngChunk(out, "IHDR", header);
  const int bitsPerPixel = PngChannels(colorType) * bitDepth;
  const uint64_t dataBytes = interlaced ? InterlacedDataBytes(width, height, bitsPerPixel)
                                        : uint64_t{height} * (1 + (uint64_t{width} * bitsPerPixel + 7) / 8);
  PutPngChunk(out, "IDAT", ZlibOfZeros(dataBytes));
  PutPngChunk(out, "IEND", {});
  return out;
}

THostilePicture RunLengthTga() {
  constexpr uint16_t kSide = 16384;
  THostilePicture picture{"run-length-16384x16384x32.tga", {}, 0};
  std::vector<uint8_t>& out = picture.bytes;
  out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // run-length true colour, no colour map, origin 0
  PutLe(out, kSide, 2);
  PutLe(out, kSide, 2);
  out.insert(out.end(), {32, 0x28});  // 32 bits, 8 of them alpha, top row first
  const int64_t packets = int64_t{kSide} * kSide / 128;
  out.reserve(out.size() + 5 * packets);
  for (int64_t i = 0; i < packets; ++i) out.insert(out.end(), {0xFF, 0x20, 0x40, 0x80, 0xFF});
  picture.fileSize = static_cast<int64_t>(out.size());
  return picture;
}

THostilePicture ZeroPng() {
  THostilePicture picture{"zeros-16384x16384-rgba16.png", PngOfZeros(16384, 16384, 6, 16), 0};
  picture.fileSize = static_cast<int64_t>(picture.bytes.size());
  return picture;
}

THostilePicture InterlacedGreyPng() {
  THostilePicture picture{"interlaced-grey-16384x16384.png", PngOfZeros(16384, 16384, 0, 8, true), 0};
  picture.fileSize = static_cast<int64_t>(picture.bytes.size());
  return picture;
}

THostilePicture WideGif() {
  constexpr uint16_t kSide = 65535;
  THostilePicture picture{"screen-1x1-image-65535x65535.gif", {'G', 'I', 'F', '8', '9', 'a'}, 0};
  std::vector<uint8_t>& out = picture.bytes;
  PutLe(out, 1, 2);
  PutLe(out, 1, 2);
  out.insert(out.end(), {0x80, 0, 0});           // a global table of 2 colours
  out.insert(out.end(), {0, 0, 0, 255, 255, 255});  // black, white
  out.push_back(',');
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  PutLe(out, kSide, 2);
  PutLe(out, kSide, 2);
  out.push_back(0);  // no local table, not interlaced
  out.push_back(2);  // LZW minimum code size
  TGifCodeWriter codes;
  PutZeroRunCodes(codes, int64_t{kSide} * kSide);
  codes.Finish(out);
  out.push_back(';');
  picture.fileSize = static_cast<int64_t>(out.size());
  return picture;
}

THostilePicture OneBitBmp(int32_t side) {
  const uint32_t stride = (static_cast<uint32_t>(side) + 31) / 32 * 4;
  constexpr uint32_t kPixelOffset = 14 + 40 + 2 * 4;
  const std::string size = std::to_string(side);
  THostilePicture picture{"one-bit-" + size + "x" + size + ".bmp", {'B', 'M'}, 0};
  std::vector<uint8_t>& out = picture.bytes;
  picture.fileSize = kPixelOffset + int64_t{stride} * side;
  PutLe(out, static_cast<uint64_t>(picture.fileSize), 4);
  PutLe(out, 0, 4);
  PutLe(out, kPixelOffset, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(side), 4);
  PutLe(out, static_cast<uint32_t>(side), 4);
  PutLe(out, 1, 2);  // planes
  PutLe(out, 1, 2);  // bits per pixel
  PutLe(out, 0, 4);  // no compression
  PutLe(out, int64_t{stride} * side, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);  // the palette has the 2 entries of 1 bit
  PutLe(out, 0, 4);
  out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  return picture;
}

void WriteSparseFile(const THostilePicture& picture, const std::string& path) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(picture.bytes.data()), static_cast<std::streamsize>(picture.bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
  }
  std::filesystem::resize_file(path, static_cast<uintmax_t>(picture.fileSize));
}

}  // namespace tsq::test
