// The PNG reader of bitmap data on any bytes, each chunk with the CRC of its bytes.
// fuzz-links: tsq_gl PkgConfig::ZLIB
#include "image_reader_fuzz.h"
#include "png_checksums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> png = tsq::fuzz::WithPngChecksumsFixed(data, size);
  tsq::fuzz::FuzzImageReader(&tsq::TglBitmapData::LoadPNG, png.data(), png.size());
  return 0;
}
