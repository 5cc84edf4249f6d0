// Bitmap data's LoadFromStream on any bytes, as a texture item of a format taken from the input
// loads a file: every reader in turn, each handing on what it refuses. A PNG's chunks get the
// CRCs of their bytes.
// fuzz-links: tsq_items PkgConfig::ZLIB
#include "image_texture_fuzz.h"
#include "png_checksums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  using namespace tsq;
  const std::vector<uint8_t> bytes = fuzz::WithPngChecksumsFixed(input, inputSize);
  fuzz::FuzzTextureLoad(
      [](TglBitmapData& picture, TStream& stream) {
        picture.LoadFromStream(stream);
        return true;
      },
      bytes.data(), bytes.size());
  return 0;
}
