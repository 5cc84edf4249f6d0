// Image decoding: bitmap data's LoadFromStream against the codec library called directly on the
// same bytes in memory, with the same output layout (8-bit RGB rows).
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_driver.h"
#include "image_bench_data.h"

namespace tsq::bench {
namespace {

struct TEncoded {
  std::vector<uint8_t> bytes;
  int size = 0;
};

// Shared ownership lets both closures of a case keep the one encoded picture after the registrar's
// loop has moved on.
std::shared_ptr<TEncoded> Encode(int size, TglBitmapFileType type) {
  auto encoded = std::make_shared<TEncoded>();
  encoded->bytes = EncodedBenchImage(size, tfRGB8ub3, type);
  encoded->size = size;
  return encoded;
}

void OursDecode(const TEncoded& encoded) {
  TMemoryStream stream;
  FillBenchStream(stream, encoded.bytes);
  TglBitmapData image;
  image.LoadFromStream(stream);
  KeepAlive(image.Data());
}

struct TPngMemory {
  const uint8_t* data;
  size_t size, position;
};

void PngRead(png_structp png, png_bytep out, size_t count) {
  auto* memory = static_cast<TPngMemory*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in PngReadRows, so the copy runs only with
  // enough bytes left. At position 90 of 100, a request for 10 passes and one for 11 fails.
  if (memory->position + count > memory->size) png_error(png, "short");
  std::memcpy(out, memory->data + memory->position, count);
  memory->position += count;
}

// libpng jumps back here on an error; this frame holds nothing with a destructor.
void PngReadRows(png_structp png, png_infop info, TPngMemory* memory, png_bytepp rows) {
  // Must come before the calls that can fail. After an error the function returns normally and
  // LibpngDecode still frees the structs.
  if (setjmp(png_jmpbuf(png))) return;
  png_set_read_fn(png, memory, PngRead);
  png_read_info(png, info);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
}

void LibpngDecode(const TEncoded& encoded) {
  TPngMemory memory{encoded.bytes.data(), encoded.bytes.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Three bytes a pixel, since Encode stores RGB8; the buffers live here so that a jump out of
  // libpng skips no destructor.
  std::vector<uint8_t> pixels(static_cast<size_t>(encoded.size) * encoded.size * 3);
  std::vector<png_bytep> rows(encoded.size);
  for (int y = 0; y < encoded.size; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * encoded.size * 3;
  PngReadRows(png, info, &memory, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  KeepAlive(pixels.data());
}

void LibjpegDecode(const TEncoded& encoded) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  // The standard handler exits the process on a fatal error, so no call below returns after one.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, encoded.bytes.data(), encoded.bytes.size());
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  // The output size and component count are set by jpeg_start_decompress, so the buffer can be
  // sized only now.
  const size_t rowBytes = static_cast<size_t>(info.output_width) * info.output_components;
  std::vector<uint8_t> pixels(rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline, which both picks the row and ends the loop: at
    // 1024 RGB pixels a row has 3072 bytes and row 5 starts at 15360.
    JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  KeepAlive(pixels.data());
}

const TBenchRegistrar registrar("image decode", [](std::vector<TBenchCase>& cases) {
  for (int size : BenchSizes()) {
    auto png = Encode(size, ftPNG);
    cases.push_back({"PNG decode", SizeName(size), [png] { OursDecode(*png); }, [png] { LibpngDecode(*png); },
                     "libpng alone", 1.2});
  }
  for (int size : BenchSizes()) {
    auto jpeg = Encode(size, ftJPEG);
    cases.push_back({"JPEG decode", SizeName(size), [jpeg] { OursDecode(*jpeg); },
                     [jpeg] { LibjpegDecode(*jpeg); }, "libjpeg alone", 1.15});
  }
});

}  // namespace
}  // namespace tsq::bench
