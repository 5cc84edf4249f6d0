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
#include "gl/bitmap_format_exceptions.h"
#include "gl/codec_picture_file.h"
#include "gl/image_codec_rows.h"
#include "gl/image_raw.h"
#include "picture/png_decoder.h"

namespace tsq {

namespace {

struct PngIo {
  TStream* stream = nullptr;
  char message[256] = {};
  // The stream's own exception when a write failed, which says why ("No space left on
  // device"); raised again once libpng's frames are left.
  std::exception_ptr writeFailure;
};

void StoreMessage(PngIo* io, const char* text) {
  std::strncpy(io->message, text ? text : "", sizeof io->message - 1);
}

void OnPngError(png_structp png, png_const_charp text) {
  StoreMessage(static_cast<PngIo*>(png_get_error_ptr(png)), text);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void WriteToStream(png_structp png, png_bytep buffer, size_t count) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  try {
    io->stream->WriteBuffer(buffer, static_cast<int64_t>(count));
    return;
  } catch (...) {
    io->writeFailure = std::current_exception();
  }
  png_error(png, "Stream write error");
}

void FlushStream(png_structp) {}

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int channels = 0, bitDepth = 0;
  size_t rowBytes = 0;
};

// zlib's level 5 with the filter chosen per row: within a tenth of the size of the smallest common
// writers' files, in a quarter of their time, which for a 4096² map is seconds.
constexpr int kPngCompressionLevel = 5;

bool WritePng(png_structp png, png_infop info, const PngHeader* header, int colorType, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, header->width, header->height, header->bitDepth, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool LoadPngFile(TglBitmapData& data, TStream& stream) {
  return LoadCodecPicture(data, stream, "PNG", [](TStream& in, const TPictureSizeCheck& checkSize) {
    return DecodePng(in, TPngRows::AsStored, checkSize);
  });
}

void SavePngFile(const TglBitmapData& data, TStream& stream) {
  TglRawImage image;
  if (!data.AssignToRawImage(&image)) throw EglBitmap("unable to create LazIntfImage from glBitmap");
  const TglRawImageDescription& d = image.Description();
  TglCodecLayout layout;
  layout.grey = d.colorModel == TglRawColorModel::Gray;
  layout.alpha = d.precision.a > 0;
  layout.bitDepth = std::max({d.precision.r, d.precision.g, d.precision.b, d.precision.a}) > 8 ? 16 : 8;
  std::vector<uint8_t> pixels = BuildCodecRows(image, layout);
  const int64_t rowBytes = layout.RowBytes(d.width);
  std::vector<png_bytep> rows(d.height);
  for (int32_t y = 0; y < d.height; ++y) rows[y] = pixels.data() + y * rowBytes;
  const int colorType = layout.grey ? (layout.alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                                    : (layout.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
  PngHeader header;
  header.width = static_cast<png_uint_32>(d.width);
  header.height = static_cast<png_uint_32>(d.height);
  header.bitDepth = layout.bitDepth;

  PngIo io;
  io.stream = &stream;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (!png) throw EglBitmap("unable to create PNG writer");
  png_infop info = png_create_info_struct(png);
  bool ok = info != nullptr;
  if (ok) {
    png_set_write_fn(png, &io, WriteToStream, FlushStream);
    ok = WritePng(png, info, &header, colorType, rows.data());
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (io.writeFailure) std::rethrow_exception(io.writeFailure);
  if (!ok) throw EglBitmap(std::string("error while writing PNG: ") + io.message);
}

}  // namespace tsq
