#include "gl/bmp_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/format_descriptor_bitfield.h"
#include "gl/format_descriptor_color_table.h"

namespace tsq {

namespace {

constexpr uint16_t kBmpType = 0x4D42;  // "BM"
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr int32_t kPixelsPerMetre = 2835;
constexpr int kMaskBytes = 16;
constexpr int kPaletteBytes = 256 * 4;

struct BmpInfo {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
  uint32_t colorsUsed = 0, colorsImportant = 0;
};

TglBitmapFormat FormatOfBitCount(uint16_t bitCount) {
  switch (bitCount) {
    case 8: return tfLuminance8ub1;
    case 16: return tfX1RGB5us1;
    case 24: return tfBGR8ub3;
    case 32: return tfXRGB8ui1;
    default: return tfEmpty;
  }
}

BmpInfo BmpReadInfo(TStream& stream, uint32_t pixelOffset, TglBitmapChannelMasks& mask, TglBitmapFormat& format) {
  uint8_t bytes[kInfoHeaderSize];
  stream.ReadBuffer(bytes, sizeof bytes);
  TglHeaderReader reader(bytes, sizeof bytes);
  BmpInfo info;
  info.size = reader.U32();
  info.width = reader.I32();
  info.height = reader.I32();
  info.planes = reader.U16();
  info.bitCount = reader.U16();
  info.compression = reader.U32();
  info.imageSize = reader.U32();
  info.xPelsPerMeter = reader.I32();
  info.yPelsPerMeter = reader.I32();
  info.colorsUsed = reader.U32();
  info.colorsImportant = reader.U32();
  if (info.compression == kBiRle8 || info.compression == kBiRle4) throw EglBitmap("RLE compression is not supported");
  if (info.compression == kBiBitfields) {
    if (info.bitCount != 16 && info.bitCount != 32) {
      throw EglBitmap("Bitfields are only supported for 16bit and 32bit formats");
    }
    uint8_t masks[kMaskBytes] = {};
    // Newer info headers hold an alpha mask after the three colour masks; so do our own files,
    // whose pixel offset leaves room for it.
    const bool hasAlphaMask = info.size >= kInfoHeaderSize + kMaskBytes ||
                              pixelOffset >= kFileHeaderSize + kInfoHeaderSize + kMaskBytes;
    stream.ReadBuffer(masks, hasAlphaMask ? 16 : 12);
    TglHeaderReader maskReader(masks, sizeof masks);
    mask.r = maskReader.U32();
    mask.g = maskReader.U32();
    mask.b = maskReader.U32();
    mask.a = maskReader.U32();
  }
  format = FormatOfBitCount(info.bitCount);
  return info;
}

// The palette of a bit count up to 15, as a colour-table format; the format becomes grey or RGB.
std::unique_ptr<TbmpColorTableFormat> BmpReadColorTable(TStream& stream, int64_t paletteStart, const BmpInfo& info,
                                                        TglBitmapFormat& format) {
  if (info.bitCount > 15) return nullptr;
  const uint32_t maxEntries = 1u << info.bitCount;
  const uint32_t entries = info.colorsUsed != 0 ? info.colorsUsed : maxEntries;
  if (entries > maxEntries) throw EglBitmap("LoadBMP - invalid color table");
  stream.SetPosition(paletteStart);
  std::vector<uint8_t> bytes(size_t{entries} * 4);
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TbmpColorTable table(std::max<uint32_t>(entries, 256));  // entries beyond the file's stay black
  bool grey = true;
  for (uint32_t i = 0; i < entries; ++i) {
    table[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    grey = grey && table[i].b == table[i].g && table[i].g == table[i].r;
  }
  format = grey ? tfLuminance8ub1 : tfRGB8ub3;
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  auto colorTable = std::make_unique<TbmpColorTableFormat>();
  colorTable->SetCustomValues(format, info.bitCount, d.Precision(), d.Shift());
  colorTable->SetColorTable(std::move(table));
  return colorTable;
}

std::unique_ptr<TbmpBitfieldFormat> BmpReadBitfields(const BmpInfo& info, const TglBitmapChannelMasks& mask,
                                                     TglBitmapFormat& format) {
  if (mask == TglBitmapChannelMasks{}) return nullptr;
  // Looked up by the file's bit count: a 32-bit file must not turn into a 24-bit format.
  const TFormatDescriptor& found = TFormatDescriptor::GetFromMask(mask, info.bitCount);
  if (found.Format() != tfEmpty) {
    format = found.Format();
    return nullptr;
  }
  auto bitfield = std::make_unique<TbmpBitfieldFormat>();
  bitfield->SetCustomValues(info.bitCount, mask);
  return bitfield;
}

int64_t BmpRowStride(int64_t width, int bits) { return ((width * bits + 31) & ~int64_t{31}) >> 3; }

// Unpacks a file row through the palette or bit-field format into the memory row.
void BmpReadSpecialRow(const TFormatDescriptor& special, const TFormatDescriptor& d, const uint8_t* fileRow,
                       int32_t width, uint8_t* memoryRow) {
  TglBitmapPixel pixel;
  special.PreparePixel(pixel);
  TglMappingData specialMap = special.CreateMappingData();  // a palette row starts at bit 0
  TglMappingData map = d.CreateMappingData();
  for (int32_t x = 0; x < width; ++x) {
    special.Unmap(fileRow, pixel, specialMap);
    ConvertPixelRange(pixel, special, d);
    d.Map(pixel, memoryRow, map);
  }
  special.FreeMappingData(specialMap);
  d.FreeMappingData(map);
}

void ReadBmp(TglBitmapData& data, TStream& stream, int64_t start, uint32_t pixelOffset) {
  TglBitmapChannelMasks mask;
  TglBitmapFormat format = tfEmpty;
  const BmpInfo info = BmpReadInfo(stream, pixelOffset, mask, format);
  // Pixels of no bits need no data: a header alone would make a buffer of any size.
  if (info.bitCount == 0) throw EglBitmap("LoadBMP - No suitable format found");
  // A palette follows the info header, whatever its size.
  const int64_t paletteStart = start + kFileHeaderSize + std::max<uint32_t>(info.size, kInfoHeaderSize);
  std::unique_ptr<TbmpColorTableFormat> colorTable = BmpReadColorTable(stream, paletteStart, info, format);
  std::unique_ptr<TbmpBitfieldFormat> bitfield;
  if (!colorTable) bitfield = BmpReadBitfields(info, mask, format);
  stream.SetPosition(start + pixelOffset);
  if (format == tfEmpty) throw EglBitmap("LoadBMP - No suitable format found");

  const int64_t height = std::llabs(int64_t{info.height});
  if (info.width < 1 || height < 1) throw EglBitmap("LoadBMP - invalid image size");
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const int32_t width = info.width;
  const int64_t memoryRow = static_cast<int64_t>(width * d.BytesPerPixel());
  const int64_t fileRow = (int64_t{width} * info.bitCount + 7) / 8;
  const int64_t padding = BmpRowStride(width, info.bitCount) - fileRow;
  // Before the data check, which a 1-bit file passes with 1/24 of the bytes its picture takes.
  CheckDecodedSize(data, width, height, d);
  if ((fileRow + padding) * (height - 1) + fileRow > RemainingBytes(stream)) {
    throw EglBitmap("LoadBMP - image data is incomplete");
  }
  const TFormatDescriptor* special = colorTable ? static_cast<const TFormatDescriptor*>(colorTable.get())
                                                : bitfield.get();
  if (!special && fileRow != memoryRow) throw EglBitmap("LoadBMP - No suitable format found");

  // Every row is read whole and written whole, so the buffer needs no filling first.
  TglBitmapBuffer buffer = AllocateBitmapBuffer(d.GetSize(width, static_cast<int32_t>(height)));
  std::vector<uint8_t> rowBuffer(static_cast<size_t>(fileRow + padding));
  for (int64_t fileY = 0; fileY < height; ++fileY) {
    const int64_t y = info.height > 0 ? height - 1 - fileY : fileY;  // positive height: bottom-up
    uint8_t* memory = buffer.get() + y * memoryRow;
    // The last row's padding may be missing from the file.
    const int64_t take = fileY == height - 1 ? fileRow : fileRow + padding;
    stream.ReadBuffer(rowBuffer.data(), take);
    if (special) BmpReadSpecialRow(*special, d, rowBuffer.data(), width, memory);
    else std::memcpy(memory, rowBuffer.data(), memoryRow);
  }
  data.SetData(std::move(buffer), format, width, static_cast<int32_t>(height));
}

}  // namespace

bool LoadBmpFile(TglBitmapData& data, TStream& stream) {
  const int64_t start = stream.Position();
  uint8_t header[kFileHeaderSize];
  if (!ReadFully(stream, header, sizeof header)) {
    stream.SetPosition(start);
    return false;
  }
  TglHeaderReader reader(header, sizeof header);
  const uint16_t type = reader.U16();
  reader.U32();  // file size
  reader.U16();
  reader.U16();
  const uint32_t pixelOffset = reader.U32();
  if (type != kBmpType) {
    stream.SetPosition(start);
    return false;
  }
  try {
    ReadBmp(data, stream, start, pixelOffset);
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  return true;
}

namespace {

struct BmpLayout {
  uint16_t bitCount;
  uint32_t compression;
  std::unique_ptr<TFormatDescriptor> converter;  // palette writer; null: descriptor below or as stored
  const TFormatDescriptor* through;              // a table format the pixels pass through
};

BmpLayout ChooseBmpLayout(const TFormatDescriptor& d) {
  const TglBitmapFormat format = d.Format();
  if (!BmpSupportsFormat(format)) throw EglBitmapUnsupportedFormat(format);
  if (d.BitsPerPixel() == 8) {
    auto palette = std::make_unique<TbmpColorTableFormat>();
    palette->SetCustomValues(tfEmpty, 8, d.Precision(), d.Shift());
    palette->CalcColorTable();
    return {8, kBiRgb, std::move(palette), nullptr};
  }
  if (format == tfRGB8ub3) return {24, kBiRgb, nullptr, &TFormatDescriptor::Get(tfBGR8ub3)};
  if (format == tfBGR8ub3) return {24, kBiRgb, nullptr, nullptr};
  return {static_cast<uint16_t>(d.BitsPerPixel()), kBiBitfields, nullptr, nullptr};
}

}  // namespace

void SaveBmpFile(const TglBitmapData& data, TStream& stream) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  BmpLayout layout = ChooseBmpLayout(d);
  const int32_t width = std::max(data.GetWidth(), 1), height = std::max(data.GetHeight(), 1);
  // The rows as stored, padding included: a smaller size makes other readers refuse the file.
  const int64_t imageSize = BmpRowStride(width, layout.bitCount) * height;
  uint32_t fileSize = static_cast<uint32_t>(imageSize + kFileHeaderSize + kInfoHeaderSize);
  uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
  if (layout.converter) {
    fileSize += kPaletteBytes;
    pixelOffset += kPaletteBytes;
  }
  if (layout.compression == kBiBitfields) {
    fileSize += kMaskBytes;
    pixelOffset += kMaskBytes;
  }
  TglHeaderWriter header;
  header.U16(kBmpType);
  header.U32(fileSize);
  header.U16(0);
  header.U16(0);
  header.U32(pixelOffset);
  header.U32(kInfoHeaderSize);
  header.I32(width);
  header.I32(height);
  header.U16(1);
  header.U16(layout.bitCount);
  header.U32(layout.compression);
  header.U32(static_cast<uint32_t>(imageSize));
  header.I32(kPixelsPerMetre);
  header.I32(kPixelsPerMetre);
  header.U32(0);
  header.U32(0);
  if (layout.converter) {
    for (const TbmpColorTableEntry& entry : static_cast<TbmpColorTableFormat&>(*layout.converter).ColorTable()) {
      header.Bytes(&entry, 4);
    }
  }
  if (layout.compression == kBiBitfields) {
    header.U32(static_cast<uint32_t>(d.Mask().r));
    header.U32(static_cast<uint32_t>(d.Mask().g));
    header.U32(static_cast<uint32_t>(d.Mask().b));
    header.U32(static_cast<uint32_t>(d.Mask().a));
  }
  header.WriteTo(stream);

  const TFormatDescriptor* converter = layout.converter ? layout.converter.get() : layout.through;
  const int64_t memoryRow = d.GetSize(width, 1);
  const int64_t fileRow = (int64_t{width} * layout.bitCount + 7) / 8;
  const int64_t padding = BmpRowStride(width, layout.bitCount) - fileRow;
  std::vector<uint8_t> row(static_cast<size_t>(fileRow + padding), 0);
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* memory = data.Data() + y * memoryRow;
    if (converter) {
      TglBitmapPixel pixel;
      d.PreparePixel(pixel);
      TglMappingData sourceMap = d.CreateMappingData(), destMap = converter->CreateMappingData();
      uint8_t* out = row.data();
      for (int32_t x = 0; x < width; ++x) {
        d.Unmap(memory, pixel, sourceMap);
        ConvertPixelRange(pixel, d, *converter);
        converter->Map(pixel, out, destMap);
      }
      d.FreeMappingData(sourceMap);
      converter->FreeMappingData(destMap);
    } else {
      std::memcpy(row.data(), memory, memoryRow);
    }
    stream.WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
  }
}

}  // namespace tsq
