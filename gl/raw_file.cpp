#include "gl/raw_file.h"

#include <cstdint>
#include <cstring>

#include "foundation/format.h"
#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_format_exceptions.h"
#include "picture/rewind_on_failure.h"

namespace tsq {

namespace {

constexpr char kRawMagic[] = "glBMP";
constexpr uint8_t kRawMagicLength = 5;
constexpr uint8_t kRawVersion = 1;

void ReadChannelBytes(TglHeaderReader& reader, TglBitmapChannelBytes& bytes) {
  bytes.r = reader.U8();
  bytes.g = reader.U8();
  bytes.b = reader.U8();
  bytes.a = reader.U8();
}

void WriteChannelBytes(TglHeaderWriter& writer, const TglBitmapChannelBytes& bytes) {
  writer.U8(bytes.r);
  writer.U8(bytes.g);
  writer.U8(bytes.b);
  writer.U8(bytes.a);
}

// Every raw picture the program reads becomes a 2D texture, which needs both a width and a
// height: the format's "no width" (-1) and a 0 would make a texture GL cannot draw, so neither is
// taken.
bool ValidDimension(int32_t value) { return value >= 1 && value <= 65535; }

// Block-compressed formats have no channel shifts, and DXT3 and DXT5 share their bit count and
// (empty) precisions. DXT3 is marked by "DXT3" in the shift bytes; files without the mark, every
// one written before it, read as before.
constexpr TglBitmapChannelBytes kNoChannelBytes{0, 0, 0, 0};
constexpr TglBitmapChannelBytes kDxt3Mark{'D', 'X', 'T', '3'};

TglBitmapChannelBytes StoredShift(const TFormatDescriptor& d) {
  return d.Format() == tfS3tcDtx3RGBA ? kDxt3Mark : d.Shift();
}

const TFormatDescriptor& FormatOfHeader(const TglBitmapChannelBytes& precision, const TglBitmapChannelBytes& shift,
                                        int32_t bitsPerPixel) {
  const TFormatDescriptor& dxt3 = TFormatDescriptor::Get(tfS3tcDtx3RGBA);
  if (precision == kNoChannelBytes && shift == kDxt3Mark && bitsPerPixel == dxt3.BitsPerPixel()) return dxt3;
  return TFormatDescriptor::GetFromPrecShift(precision, shift, bitsPerPixel);
}

}  // namespace

bool LoadRawFile(TglBitmapData& data, TStream& stream) {
  TRewindOnFailure rewind(stream);
  uint8_t header[kRawHeaderSize];
  if (!ReadFully(stream, header, sizeof header) || header[0] != kRawMagicLength ||
      std::memcmp(header + 1, kRawMagic, kRawMagicLength) != 0) {
    return false;
  }
  TglHeaderReader reader(header + 7, sizeof header - 7);  // the version is not checked
  const int32_t width = reader.I32();
  const int32_t height = reader.I32();
  const int32_t dataSize = reader.I32();
  const int32_t bitsPerPixel = reader.I32();
  TglBitmapChannelBytes precision, shift;
  ReadChannelBytes(reader, precision);
  ReadChannelBytes(reader, shift);

  const TFormatDescriptor& d = FormatOfHeader(precision, shift, bitsPerPixel);
  if (d.Format() == tfEmpty) throw EglBitmapUnsupportedFormat("no supported format found");
  if (!ValidDimension(width) || !ValidDimension(height))
    throw EglBitmap(Format("LoadRAW - invalid dimension: %d x %d", width, height));
  TglBitmapDimension dimension;
  dimension.SetWidth(static_cast<uint16_t>(width));
  dimension.SetHeight(static_cast<uint16_t>(height));
  CheckDecodedSize(data, width, height, d);
  // The size must be the one the dimension needs, and the stream must hold it.
  if (dataSize != d.GetImageSize(dimension) || dataSize > RemainingBytes(stream)) {
    throw EglBitmap("LoadRAW - invalid data size");
  }
  TglBitmapBuffer buffer = AllocateBitmapBuffer(dataSize);
  stream.ReadBuffer(buffer.get(), dataSize);
  data.SetData(std::move(buffer), d.Format(), width, height);
  rewind.Keep();
  return true;
}

void SaveRawFile(const TglBitmapData& data, TStream& stream) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  const int64_t dataSize = d.GetImageSize(data.Dimension());
  if (dataSize > INT32_MAX) throw EglBitmap("SaveRAW - image too large for the raw format");
  TglHeaderWriter writer;
  writer.U8(kRawMagicLength);
  writer.Bytes(kRawMagic, kRawMagicLength);
  writer.U8(kRawVersion);
  writer.I32(data.GetWidth());
  writer.I32(data.GetHeight());
  writer.I32(static_cast<int32_t>(dataSize));
  writer.I32(d.BitsPerPixel());
  WriteChannelBytes(writer, d.Precision());
  WriteChannelBytes(writer, StoredShift(d));
  writer.WriteTo(stream);
  if (dataSize > 0 && data.Data()) stream.WriteBuffer(data.Data(), dataSize);
}

}  // namespace tsq
