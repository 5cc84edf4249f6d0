// The kit's picture reader on any bytes: TBitmap.LoadFromStream, which recognises a Windows
// bitmap or a PNG by its first bytes (node window previews and every picture the forms load come
// through it). A loaded bitmap is read back whole, so that pixels the reader promised but never
// wrote, or a size that does not match its pixels, show here.
// A PNG's chunks get the CRCs of their bytes.
// fuzz-links: tsq_kit PkgConfig::ZLIB
#include "fuzz_input.h"
#include "kit/bitmap.h"
#include "png_checksums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  const std::vector<uint8_t> bytes = fuzz::WithPngChecksumsFixed(data, size);
  TMemoryStream stream;
  fuzz::FillStream(stream, bytes.data(), bytes.size());
  TBitmap bitmap;
  bool loaded = false;
  fuzz::Refusable([&] {
    bitmap.LoadFromStream(stream);
    loaded = true;
  });
  if (!loaded) return 0;
  if (bitmap.Width() < 0 || bitmap.Height() < 0) __builtin_trap();
  const std::vector<uint32_t> pixels = bitmap.ReadPixels();
  if (pixels.size() != static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height())) __builtin_trap();
  return 0;
}
