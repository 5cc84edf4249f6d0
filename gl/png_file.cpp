// libpng reports errors by longjmp. The functions that call setjmp therefore hold no object with
// a destructor, and the stream callbacks never let a C++ exception into libpng's frames.
#include "gl/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "gl/bitmap_data.h"
#include "gl/bitmap_file_io.h"
#include "gl/bitmap_format_exceptions.h"
#include "gl/image_raw.h"
#include "gl/picture_decode_log.h"
#include "gl/png_encoder.h"

namespace tsq {

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Deflate never expands more than about 1032:1, which bounds what honest image data can decode to.
constexpr int64_t kMaxDeflateRatio = 1032;

struct PngIo {
  TStream* stream = nullptr;
  char message[256] = {};
};

void StoreMessage(PngIo* io, const char* text) {
  std::strncpy(io->message, text ? text : "", sizeof io->message - 1);
}

void OnPngError(png_structp png, png_const_charp text) {
  StoreMessage(static_cast<PngIo*>(png_get_error_ptr(png)), text);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromStream(png_structp png, png_bytep buffer, size_t count) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  int64_t read = -1;
  try {
    read = io->stream->Read(buffer, static_cast<int64_t>(count));
  } catch (...) {
  }
  if (read != static_cast<int64_t>(count)) png_error(png, "unexpected end of the PNG data");
}

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int channels = 0, bitDepth = 0;
  size_t rowBytes = 0;
};

// Reads up to the image data and asks libpng for 8 or 16 bits of grey, grey and alpha, RGB or
// RGBA, 16-bit samples in little-endian order.
bool ReadPngHeader(png_structp png, png_infop info, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->channels = png_get_channels(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

TglRawImageDescription DescribePng(const PngHeader& header) {
  TglRawImageDescription d;
  const auto depth = static_cast<uint8_t>(header.bitDepth);
  const bool grey = header.channels <= 2;
  const bool alpha = header.channels == 2 || header.channels == 4;
  d.colorModel = grey ? TglRawColorModel::Gray : TglRawColorModel::RGBA;
  d.width = static_cast<int32_t>(header.width);
  d.height = static_cast<int32_t>(header.height);
  d.depth = d.bitsPerPixel = header.channels * header.bitDepth;
  d.precision = {depth, depth, depth, alpha ? depth : uint8_t{0}};
  if (grey) {
    d.shift = {0, 0, 0, alpha ? depth : uint8_t{0}};
  } else {
    d.shift = {0, depth, static_cast<uint8_t>(2 * depth), alpha ? static_cast<uint8_t>(3 * depth) : uint8_t{0}};
  }
  d.bytesPerLine = static_cast<int64_t>(header.rowBytes);
  return d;
}

// Decodes the PNG at the stream's position into image; false on any error, with tooLarge set
// when data may not take the picture (TglBitmapData::AcceptsPicture).
bool DecodePng(TStream& stream, const TglBitmapData& data, TglRawImage& image, std::string& tooLarge) {
  PngIo io;
  io.stream = &stream;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &io, ReadFromStream);
  PngHeader header;
  bool ok = ReadPngHeader(png, info, &header) && header.width >= 1 && header.height >= 1 &&
            (header.bitDepth == 8 || header.bitDepth == 16);
  const int64_t bitsPerPixel = int64_t{header.channels} * header.bitDepth;
  if (ok && !data.AcceptsPicture(header.width, header.height, bitsPerPixel)) {
    tooLarge = data.PictureRefusal(header.width, header.height, bitsPerPixel);
    ok = false;
  }
  const int64_t remaining = stream.Size() - stream.Position();
  ok = ok && static_cast<int64_t>(header.rowBytes + 1) * header.height <= (remaining + 64) * kMaxDeflateRatio;
  if (ok) {
    image.SetDescription(DescribePng(header));
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = image.Row(static_cast<int32_t>(y));
    ok = ReadPngRows(png, info, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok && tooLarge.empty()) LogUndecodedPicture("PNG", io.message);
  return ok;
}

}  // namespace

bool LoadPngFile(TglBitmapData& data, TStream& stream) {
  const int64_t start = stream.Position();
  uint8_t signature[8] = {};
  const int64_t read = stream.Read(signature, sizeof signature);
  stream.SetPosition(start);
  if (read != sizeof signature || std::memcmp(signature, kPngSignature, sizeof signature) != 0) return false;
  std::string tooLarge;
  try {
    TglRawImage image;
    if (DecodePng(stream, data, image, tooLarge) && data.AssignFromRawImage(std::move(image))) return true;
  } catch (const std::exception& e) {
    // A PNG that cannot be decoded is simply not loaded; the next reader gets its chance.
    LogUndecodedPicture("PNG", e.what());
  } catch (...) {
    LogUndecodedPicture("PNG", "");
  }
  stream.SetPosition(start);
  // A picture too large is no broken file: the user hears why it is refused.
  if (!tooLarge.empty()) throw EglBitmapSizeToLarge(tooLarge);
  return false;
}

// Compressing a large picture takes seconds per core: the encoder spreads it over the processors.
void SavePngFile(const TglBitmapData& data, TStream& stream) { EncodePng(data, stream); }

}  // namespace tsq
