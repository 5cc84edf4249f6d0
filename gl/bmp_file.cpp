/*
 * Reads BMP pictures into a TglBitmapData and writes them back out. Loading takes the header,
 * bit-field masks and palette in that order, settles on a memory format, checks the size, then
 * unpacks the rows into a new buffer that the bitmap receives last, so a failed load leaves it
 * unchanged. A palette, or a mask layout that no stock format matches, is decoded through a
 * temporary descriptor. Saving chooses the file layout before it writes a byte, then puts out the
 * header, palette or masks, and the rows from the bottom up.
 */
#include "gl/bmp_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/format_descriptor_bitfield.h"
#include "gl/format_descriptor_color_table.h"
#include "picture/bmp_decoder.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

namespace {

constexpr int32_t kPixelsPerMetre = 2835;
constexpr int kMaskBytes = 16;
constexpr int kPaletteBytes = 256 * 4;

[[noreturn]] void FailBmp(const std::string& reason) { throw EglBitmap("LoadBMP - " + reason); }

// The layouts of files without masks. Other counts give tfEmpty here; those below 16 get their
// format from the palette.
TglBitmapFormat FormatOfBitCount(uint16_t bitCount) {
  switch (bitCount) {
    case 8: return tfLuminance8ub1;
    case 16: return tfX1RGB5us1;
    case 24: return tfBGR8ub3;
    case 32: return tfXRGB8ui1;
    default: return tfEmpty;
  }
}

// Run-length data is refused; bit fields only for 16 and 32 bits; any other compression value
// reads as uncompressed rows.
TglBitmapChannelMasks CheckCompression(TStream& stream, const TBmpHeader& header) {
  if (header.compression == kBmpRle8 || header.compression == kBmpRle4) {
    throw EglBitmap("RLE compression is not supported");
  }
  // All-zero masks mean no bit fields, which BmpReadBitfields tests for.
  if (header.compression != kBmpBitfields) return {};
  if (header.bitCount != 16 && header.bitCount != 32) {
    throw EglBitmap("Bitfields are only supported for 16bit and 32bit formats");
  }
  const TBmpMasks masks = ReadBmpMasks(stream, header, FailBmp);
  return {masks.r, masks.g, masks.b, masks.a};
}

// The palette of a bit count up to 15, as a colour-table format; the format becomes grey or RGB.
std::unique_ptr<TbmpColorTableFormat> BmpReadColorTable(TStream& stream, const TBmpHeader& header,
                                                        TglBitmapFormat& format) {
  if (header.bitCount > 15) return nullptr;
  const std::vector<TBmpPaletteEntry> entries = ReadBmpPalette(stream, header, FailBmp);
  // At least 256 entries, so that an index of up to 8 bits always finds one.
  TbmpColorTable table(std::max<size_t>(entries.size(), 256));  // entries beyond the file's stay black
  bool grey = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    table[i] = {entries[i].b, entries[i].g, entries[i].r, entries[i].reserved};
    grey = grey && entries[i].Grey();
  }
  // One coloured entry makes the whole picture RGB; otherwise a byte per pixel is enough.
  format = grey ? tfLuminance8ub1 : tfRGB8ub3;
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  auto colorTable = std::make_unique<TbmpColorTableFormat>();
  colorTable->SetCustomValues(format, header.bitCount, d.Precision(), d.Shift());
  colorTable->SetColorTable(std::move(table));
  return colorTable;
}

// Null means that the rows can be copied as they are: without masks the default format stands, and
// with masks that match a stock format that one replaces it. Otherwise format keeps the default
// and the returned descriptor decodes into it, so 32-bit pixels with 11, 11 and 10 bit channels
// end up as tfXRGB8ui1.
std::unique_ptr<TbmpBitfieldFormat> BmpReadBitfields(const TBmpHeader& header, const TglBitmapChannelMasks& mask,
                                                     TglBitmapFormat& format) {
  if (mask == TglBitmapChannelMasks{}) return nullptr;
  // Looked up by the file's bit count: a 32-bit file must not turn into a 24-bit format.
  const TFormatDescriptor& found = TFormatDescriptor::GetFromMask(mask, header.bitCount);
  if (found.Format() != tfEmpty) {
    format = found.Format();
    return nullptr;
  }
  auto bitfield = std::make_unique<TbmpBitfieldFormat>();
  bitfield->SetCustomValues(header.bitCount, mask);
  return bitfield;
}

// Unpacks a file row through the palette or bit-field format into the memory row.
void BmpReadSpecialRow(const TFormatDescriptor& special, const TFormatDescriptor& d, const uint8_t* fileRow,
                       int32_t width, uint8_t* memoryRow) {
  TglBitmapPixel pixel;
  special.PreparePixel(pixel);
  TglMappingData specialMap = special.CreateMappingData();  // a palette row starts at bit 0
  TglMappingData map = d.CreateMappingData();
  for (int32_t x = 0; x < width; ++x) {
    special.Unmap(fileRow, pixel, specialMap);
    // Rescales the channels from the file's ranges to those of the memory format.
    ConvertPixelRange(pixel, special, d);
    d.Map(pixel, memoryRow, map);
  }
  special.FreeMappingData(specialMap);
  d.FreeMappingData(map);
}

void ReadBmp(TglBitmapData& data, TStream& stream, const TBmpHeader& header) {
  const TglBitmapChannelMasks mask = CheckCompression(stream, header);
  TglBitmapFormat format = FormatOfBitCount(header.bitCount);
  // Pixels of no bits need no data: a header alone would make a buffer of any size.
  if (header.bitCount == 0) FailBmp("No suitable format found");
  std::unique_ptr<TbmpColorTableFormat> colorTable = BmpReadColorTable(stream, header, format);
  std::unique_ptr<TbmpBitfieldFormat> bitfield;
  // A palette settles the format already, so masks are looked at only without one.
  if (!colorTable) bitfield = BmpReadBitfields(header, mask, format);
  if (format == tfEmpty) FailBmp("No suitable format found");

  const int64_t height = header.Rows();
  if (header.width < 1 || height < 1) FailBmp("invalid image size");
  const TFormatDescriptor& d = TFormatDescriptor::Get(format);
  const int32_t width = header.width;
  const int64_t memoryRow = static_cast<int64_t>(width * d.BytesPerPixel());
  // Before the data check, which a 1-bit file passes with 1/24 of the bytes its picture takes.
  CheckDecodedSize(data, width, height, d);
  CheckBmpRows(stream, header, FailBmp);
  const TFormatDescriptor* special = colorTable ? static_cast<const TFormatDescriptor*>(colorTable.get())
                                                : bitfield.get();
  // Rows copied as they stand must have the same length in the file as in memory, or memcpy would
  // run past one of them.
  if (!special && header.FileRowBytes() != memoryRow) FailBmp("No suitable format found");

  // Every row is read whole and written whole, so the buffer needs no filling first.
  TglBitmapBuffer buffer = AllocateBitmapBuffer(d.GetSize(width, static_cast<int32_t>(height)));
  ReadBmpRows(stream, header, FailBmp, [&](int64_t y, const uint8_t* fileRow) {
    uint8_t* memory = buffer.get() + y * memoryRow;
    if (special) BmpReadSpecialRow(*special, d, fileRow, width, memory);
    else std::memcpy(memory, fileRow, memoryRow);
  });
  data.SetData(std::move(buffer), format, width, static_cast<int32_t>(height));
}

}  // namespace

bool LoadBmpFile(TglBitmapData& data, TStream& stream) {
  // Puts the stream back on every way out but success, so LoadFromStream can offer it to the next
  // loader.
  TRewindOnFailure rewind(stream);
  TBmpHeader header;
  // False passes the stream on to the next loader; trouble in ReadBmp throws instead.
  if (!ReadBmpHeader(stream, header, FailBmp)) return false;
  ReadBmp(data, stream, header);
  rewind.Keep();
  return true;
}

namespace {

// How the file stores the pixels. converter is owned, through points to a shared descriptor, and
// with both null the rows are copied unchanged.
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
    // Eight-bit pixels become palette indexes, with the table computed from the format's own
    // precision and shifts.
    auto palette = std::make_unique<TbmpColorTableFormat>();
    palette->SetCustomValues(tfEmpty, 8, d.Precision(), d.Shift());
    palette->CalcColorTable();
    return {8, kBmpRgb, std::move(palette), nullptr};
  }
  // 24-bit BMP pixels are stored blue first, so red and blue change places on the way out.
  if (format == tfRGB8ub3) return {24, kBmpRgb, nullptr, &TFormatDescriptor::Get(tfBGR8ub3)};
  if (format == tfBGR8ub3) return {24, kBmpRgb, nullptr, nullptr};
  // Masks describe the channels, so 16-bit and 32-bit pixels keep their stored order.
  return {static_cast<uint16_t>(d.BitsPerPixel()), kBmpBitfields, nullptr, nullptr};
}

}  // namespace

void SaveBmpFile(const TglBitmapData& data, TStream& stream) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  // Throws for an unsupported format before anything reaches the stream.
  BmpLayout layout = ChooseBmpLayout(d);
  const int32_t width = std::max(data.GetWidth(), 1), height = std::max(data.GetHeight(), 1);
  // The rows as stored, padding included: a smaller size makes other readers refuse the file.
  const int64_t imageSize = BmpRowStride(width, layout.bitCount) * height;
  uint32_t fileSize = static_cast<uint32_t>(imageSize + kBmpFileHeaderSize + kBmpInfoHeaderSize);
  // Grows in step with fileSize: 54 bytes of headers, plus 1024 with a palette (1078) or 16 with
  // masks (70).
  uint32_t pixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
  if (layout.converter) {
    fileSize += kPaletteBytes;
    pixelOffset += kPaletteBytes;
  }
  if (layout.compression == kBmpBitfields) {
    fileSize += kMaskBytes;
    pixelOffset += kMaskBytes;
  }
  TglHeaderWriter header;
  header.U16(kBmpType);
  header.U32(fileSize);
  header.U16(0);
  header.U16(0);
  header.U32(pixelOffset);
  header.U32(kBmpInfoHeaderSize);
  header.I32(width);
  // A positive height says that the bottom row comes first, as the loop below writes it.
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
    // The cast holds because ChooseBmpLayout makes no other kind of converter.
    for (const TbmpColorTableEntry& entry : static_cast<TbmpColorTableFormat&>(*layout.converter).ColorTable()) {
      header.Bytes(&entry, 4);
    }
  }
  if (layout.compression == kBmpBitfields) {
    header.U32(static_cast<uint32_t>(d.Mask().r));
    header.U32(static_cast<uint32_t>(d.Mask().g));
    header.U32(static_cast<uint32_t>(d.Mask().b));
    header.U32(static_cast<uint32_t>(d.Mask().a));
  }
  header.WriteTo(stream);

  const TFormatDescriptor* converter = layout.converter ? layout.converter.get() : layout.through;
  const int64_t memoryRow = d.GetSize(width, 1);
  const int64_t fileRow = (int64_t{width} * layout.bitCount + 7) / 8;
  // Three 24-bit pixels take 9 bytes and a stride of 12, so 3 bytes pad the row.
  const int64_t padding = BmpRowStride(width, layout.bitCount) - fileRow;
  // Only the pixel bytes are rewritten for each row, so the padding stays zero.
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
      // Without a converter the file keeps the memory's pixel size, so memoryRow equals fileRow
      // and fits the buffer.
      std::memcpy(row.data(), memory, memoryRow);
    }
    stream.WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
  }
}

}  // namespace tsq
