// The BMP reader of bitmap data on any bytes.
// fuzz-links: tsq_gl
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsq::fuzz::FuzzImageReader(&tsq::TglBitmapData::LoadBMP, data, size);
  return 0;
}
