// libpng reports errors by longjmp. The functions that call setjmp therefore hold no object with
// a destructor, and the stream callbacks never let a C++ exception into libpng's frames.
#include "picture/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "picture/stream_magic.h"

namespace tsq {

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Deflate never expands more than about 1032:1, which bounds what honest image data can decode to.
constexpr int64_t kMaxDeflateRatio = 1032;

struct PngInput {
  TStream* stream = nullptr;
  char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp text) {
  auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
  std::strncpy(input->message, text ? text : "", sizeof input->message - 1);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromStream(png_structp png, png_bytep buffer, size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  int64_t read = -1;
  try {
    read = input->stream->Read(buffer, static_cast<int64_t>(count));
  } catch (...) {
  }
  if (read != static_cast<int64_t>(count)) png_error(png, "unexpected end of the PNG data");
}

// The transformations of rows into 8 or 16 bits of grey, grey and alpha, RGB or RGBA, 16-bit
// samples in little-endian order.
void AsStored(png_structp png, png_infop info) {
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_swap(png);
}

// The transformations of rows into 8-bit blue, green, red and alpha.
void AsBgra8(png_structp png, png_infop info) {
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palettes, grey below 8 bits and transparency
  png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect where alpha is there already
  png_set_bgr(png);
}

// Reads up to the image data and sets the transformations of rows.
bool ReadPngHeader(png_structp png, png_infop info, TPngRows rows, TPictureLayout* layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  if (rows == TPngRows::Bgra8) AsBgra8(png, info);
  else AsStored(png, info);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->width = static_cast<int32_t>(png_get_image_width(png, info));
  layout->height = static_cast<int32_t>(png_get_image_height(png, info));
  layout->channels = png_get_channels(png, info);
  layout->bitDepth = png_get_bit_depth(png, info);
  layout->bgra = rows == TPngRows::Bgra8;
  layout->rowBytes = static_cast<int64_t>(png_get_rowbytes(png, info));
  return true;
}

bool ReadPngRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

struct TPngReader {
  PngInput input;
  png_structp png = nullptr;
  png_infop info = nullptr;

  explicit TPngReader(TStream& stream) {
    input.stream = &stream;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
    if (info) png_set_read_fn(png, &input, ReadFromStream);
  }
  ~TPngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }

  TDecodeResult Broken(std::string reason = {}) const {
    return BrokenPicture(reason.empty() ? std::string(input.message) : reason);
  }
};

}  // namespace

TDecodeResult DecodePng(TStream& stream, TPngRows rows, const TPictureSizeCheck& checkSize,
                        const TPictureStorage& storage) {
  if (!StreamStartsWith(stream, kPngSignature, sizeof kPngSignature)) return {};
  TPngReader reader(stream);
  if (!reader.info) return reader.Broken("no PNG reader available");
  TPictureLayout layout;
  if (!ReadPngHeader(reader.png, reader.info, rows, &layout)) return reader.Broken();
  if (layout.width < 1 || layout.height < 1 || (layout.bitDepth != 8 && layout.bitDepth != 16)) return reader.Broken();
  const std::string refusal = checkSize(layout.width, layout.height, layout.BitsPerPixel());
  if (!refusal.empty()) return RefusedPicture(refusal, true);
  const int64_t remaining = stream.Size() - stream.Position();
  if ((layout.rowBytes + 1) * layout.height > (remaining + 64) * kMaxDeflateRatio) {
    return reader.Broken("image data too short for " + std::to_string(layout.height) + " rows");
  }
  TDecodeResult result;
  try {
    uint8_t* pixels = nullptr;
    if (storage) {
      pixels = storage(layout);
    } else {
      result.picture.pixels = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(layout.Bytes()));
      pixels = result.picture.pixels.get();
    }
    std::vector<png_bytep> rowPointers(static_cast<size_t>(layout.height));
    for (int32_t y = 0; y < layout.height; ++y) rowPointers[y] = pixels + y * layout.rowBytes;
    if (!ReadPngRows(reader.png, rowPointers.data())) return reader.Broken();
  } catch (const std::bad_alloc&) {
    return reader.Broken("out of memory for " + std::to_string(layout.Bytes()) + " bytes of pixels");
  }
  result.outcome = TDecodeOutcome::Decoded;
  result.picture.layout = layout;
  return result;
}

}  // namespace tsq
