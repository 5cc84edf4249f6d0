// The BMP reader of bitmap data on any bytes, as a texture item of a format taken from the input
// loads it.
// fuzz-links: tsq_items
#include "image_texture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsq::fuzz::FuzzTextureLoad(&tsq::TglBitmapData::LoadBMP, data, size);
  return 0;
}
