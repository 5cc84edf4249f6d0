/*
 * Parses a Windows bitmap in steps that share one TBmpHeader. ReadBmpHeader comes first and
 * records where the bitmap starts; the mask, palette and row readers then seek from that start, so
 * they don't depend on each other's stream position and the bitmap may lie inside a larger stream.
 * Broken data goes to fail, which has to throw, since the code after each call relies on not being
 * reached.
 */
#include "picture/bmp_decoder.h"

#include <algorithm>

namespace tsq {

namespace {

constexpr int kMaskBytes = 16;

// Puts the lowest byte first whatever the host's byte order: 42 4D gives 0x4D42. count may be 4 at
// most, or the shift would pass 32 bits.
uint32_t LittleEndian(const uint8_t* p, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint32_t{p[i]} << (8 * i);
  return value;
}

// Reads count bytes; false when the stream ended before.
bool ReadAll(TStream& stream, void* buffer, int64_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    // One Read may deliver less than was asked for, so only zero or a negative result counts as
    // the end.
    const int64_t n = stream.Read(bytes + done, count - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void ReadOrFail(TStream& stream, void* buffer, int64_t count, const TBmpFailure& fail) {
  if (!ReadAll(stream, buffer, count)) fail("image data is incomplete");
}

}  // namespace

bool ReadBmpHeader(TStream& stream, TBmpHeader& header, const TBmpFailure& fail) {
  header.start = stream.Position();
  uint8_t file[kBmpFileHeaderSize];
  // Too few bytes for the file header give false, like a wrong type; from the info header on, a
  // short stream goes to fail.
  if (!ReadAll(stream, file, sizeof file) || LittleEndian(file, 2) != kBmpType) return false;
  header.pixelOffset = LittleEndian(file + 10, 4);
  uint8_t info[kBmpInfoHeaderSize];
  ReadOrFail(stream, info, sizeof info, fail);
  header.infoSize = LittleEndian(info, 4);
  header.width = static_cast<int32_t>(LittleEndian(info + 4, 4));
  header.height = static_cast<int32_t>(LittleEndian(info + 8, 4));
  header.bitCount = static_cast<uint16_t>(LittleEndian(info + 14, 2));
  header.compression = LittleEndian(info + 16, 4);
  header.colorsUsed = LittleEndian(info + 32, 4);
  return true;
}

TBmpMasks ReadBmpMasks(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail) {
  // Newer info headers hold an alpha mask after the three colour masks; so do files whose pixel
  // offset leaves room for it after a plain header (our own writer's among them).
  const bool alpha = header.infoSize >= kBmpInfoHeaderSize + kMaskBytes || header.compression == kBmpAlphaBitfields ||
                     header.pixelOffset >= kBmpFileHeaderSize + kBmpInfoHeaderSize + kMaskBytes;
  // Without an alpha mask only 12 bytes are read, and the zeroed last four make it 0.
  uint8_t bytes[kMaskBytes] = {};
  stream.SetPosition(header.start + kBmpFileHeaderSize + kBmpInfoHeaderSize);
  ReadOrFail(stream, bytes, alpha ? 16 : 12, fail);
  return {LittleEndian(bytes, 4), LittleEndian(bytes + 4, 4), LittleEndian(bytes + 8, 4), LittleEndian(bytes + 12, 4)};
}

std::vector<TBmpPaletteEntry> ReadBmpPalette(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail) {
  // The cap keeps the shift within 32 bits: 8 bits a pixel allow 256 entries, 24 or 32 allow
  // 65536.
  const uint32_t maxEntries = 1u << std::min<int>(header.bitCount, 16);
  const uint32_t entries = header.colorsUsed != 0 ? header.colorsUsed : maxEntries;
  // colorsUsed comes straight from the file, so it is checked before it sizes the buffers.
  if (entries > maxEntries) fail("invalid color table");
  // The palette follows the info header, whatever its size.
  stream.SetPosition(header.start + kBmpFileHeaderSize + std::max<uint32_t>(header.infoSize, kBmpInfoHeaderSize));
  std::vector<uint8_t> bytes(size_t{entries} * 4);
  ReadOrFail(stream, bytes.data(), static_cast<int64_t>(bytes.size()), fail);
  std::vector<TBmpPaletteEntry> palette(entries);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = &bytes[4 * size_t{i}];
    palette[i] = {entry[0], entry[1], entry[2], entry[3]};
  }
  return palette;
}

void CheckBmpRows(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail) {
  const int64_t stride = BmpRowStride(header.width, header.bitCount);
  const int64_t remaining = stream.Size() - (header.start + header.pixelOffset);
  // The last row counts without padding: two rows of 3 pixels at 24 bits have a stride of 12 but 9
  // pixel bytes, so 21 bytes suffice.
  if (stride * (header.Rows() - 1) + header.FileRowBytes() > remaining) fail("image data is incomplete");
}

void ReadBmpRows(TStream& stream, const TBmpHeader& header, const TBmpFailure& fail,
                 const std::function<void(int64_t y, const uint8_t* fileRow)>& take) {
  CheckBmpRows(stream, header, fail);
  stream.SetPosition(header.start + header.pixelOffset);
  const int64_t rows = header.Rows(), fileRow = header.FileRowBytes();
  std::vector<uint8_t> row(static_cast<size_t>(BmpRowStride(header.width, header.bitCount)));
  for (int64_t fileY = 0; fileY < rows; ++fileY) {
    ReadOrFail(stream, row.data(), fileY == rows - 1 ? fileRow : static_cast<int64_t>(row.size()), fail);
    // Bottom-up files start with the lowest row: of 3 rows, file row 0 goes out as y 2. The buffer
    // is reused, so take must copy what it keeps.
    take(header.height > 0 ? rows - 1 - fileY : fileY, row.data());
  }
}

}  // namespace tsq
