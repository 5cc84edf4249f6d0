// The PNG reader of bitmap data on any bytes, each chunk with the CRC of its bytes, as a texture
// item of a format taken from the input loads it.
// fuzz-links: tsq_items PkgConfig::ZLIB
#include "image_texture_fuzz.h"
#include "png_checksums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> png = tsq::fuzz::WithPngChecksumsFixed(data, size);
  tsq::fuzz::FuzzTextureLoad(&tsq::TglBitmapData::LoadPNG, png.data(), png.size());
  return 0;
}
