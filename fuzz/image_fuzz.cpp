// Bitmap data's LoadFromStream on any bytes: every reader in turn, each handing on what it refuses.
// fuzz-links: tsq_gl
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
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
