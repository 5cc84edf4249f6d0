// The project archive's reader (TTarFileReader) on any bytes: every name the input's tar header
// blocks and pax records carry, and "config.mcf", is looked up and copied out, once into a memory stream (the
// path that takes the data in place) and once into a plain stream (the path that copies block by
// block); lookups may refuse the archive with the reader's EReadError but nothing else. What a
// member yields never exceeds the archive, and both copies agree.
// fuzz-links: tsq_items
#include <set>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "items/tar_file_reader.h"

namespace {

// A stream that only collects what is written into it.
class TCollectingStream : public tsq::TStream {
public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override {
    bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
  }
  int64_t Seek(int64_t, tsq::TSeekOrigin) override { return static_cast<int64_t>(bytes.size()); }
  void SetSize(int64_t) override {}
  std::string bytes;
};

// The names of the members a tar header block at each 512-byte boundary would name.
std::set<std::string> CandidateNames(const uint8_t* data, size_t size) {
  std::set<std::string> names{"config.mcf"};
  for (size_t at = 0; at + 512 <= size; at += 512) {
    const char* name = reinterpret_cast<const char*>(data + at);
    size_t length = 0;
    while (length < 100 && name[length] != '\0') ++length;
    if (length > 0) names.emplace(name, length);
  }
  // Longer names live in pax records: "<length> path=<name>\n".
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t at = text.find(" path="); at != std::string_view::npos; at = text.find(" path=", at + 1)) {
    const size_t end = text.find('\n', at);
    if (end != std::string_view::npos) names.emplace(text.substr(at + 6, end - at - 6));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  TMemoryStream archive;
  fuzz::FillStream(archive, data, size);
  TTarFileReader reader(archive);
  for (const std::string& name : CandidateNames(data, size)) {
    TMemoryStream inPlace;
    TCollectingStream copied;
    bool foundInPlace = false, foundCopied = false;
    fuzz::Refusable([&] { foundInPlace = reader.LoadStream(name, inPlace); });
    fuzz::Refusable([&] { foundCopied = reader.LoadStream(name, copied); });
    if (inPlace.Size() > static_cast<int64_t>(size) || copied.bytes.size() > size) __builtin_trap();
    if (foundInPlace != foundCopied || (foundInPlace && inPlace.ToString() != copied.bytes)) __builtin_trap();
  }
  return 0;
}
