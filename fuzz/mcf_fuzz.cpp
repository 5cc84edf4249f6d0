// The MCF text reader on any bytes, in the line-end mode the first byte picks. What it reads must
// write out as a text that reads back to the same tree: saving, loading and saving again gives
// the same text.
// fuzz-links: tsq_foundation
#include <string>

#include "foundation/mcf_file.h"
#include "fuzz_input.h"

namespace {

std::string Saved(const tsq::TutlMCFFile& file) {
  tsq::TMemoryStream stream;
  file.SaveToStream(stream);
  return stream.ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  if (size == 0) return 0;
  const TutlMCFLineEndMarkerMode mode = data[0] % 3;
  TMemoryStream stream;
  fuzz::FillStream(stream, data + 1, size - 1);
  TutlMCFFile file(nullptr, mode);
  bool loaded = false;
  fuzz::Refusable([&] {
    file.LoadFromStream(stream);
    loaded = true;
  });
  if (!loaded) return 0;
  const std::string first = Saved(file);
  TMemoryStream again;
  fuzz::FillStream(again, reinterpret_cast<const uint8_t*>(first.data()), first.size());
  TutlMCFFile reread(nullptr, mode);
  reread.LoadFromStream(again);  // what we wrote ourselves must read without error
  if (Saved(reread) != first) __builtin_trap();
  return 0;
}
