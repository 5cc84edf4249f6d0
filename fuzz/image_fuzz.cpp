// Bitmap data's LoadFromStream on any bytes: every reader in turn, each handing on what it refuses.
// A PNG's chunks get the CRCs of their bytes.
// fuzz-links: tsq_gl PkgConfig::ZLIB
#include "image_reader_fuzz.h"
#include "png_checksums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  using namespace tsq;
  const std::vector<uint8_t> bytes = fuzz::WithPngChecksumsFixed(input, inputSize);
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  TMemoryStream stream;
  fuzz::FillStream(stream, data, size);
  TglBitmapData image;
  bool loaded = false;
  fuzz::Refusable([&] {
    image.LoadFromStream(stream);
    loaded = true;
  });
  if (loaded) fuzz::ExerciseImage(image, data, size);
  return 0;
}
