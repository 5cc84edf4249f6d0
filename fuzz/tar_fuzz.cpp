// The tar archive provider on any bytes: list every member, look each one up and read it whole.
// fuzz-links: tsq_foundation
#include <memory>
#include <string>
#include <vector>

#include "foundation/tar_archive.h"
#include "foundation/vfs_stream_handle.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  fuzz::Refusable([&] {
    auto* stream = new TMemoryStream();
    fuzz::FillStream(*stream, data, size);
    std::unique_ptr<TvfsTarArchive> archive = TvfsTarArchive::CreateFromStream(stream, true);
    std::vector<std::string> names;
    archive->DirectoryIndex(
        [&](const std::string& name, std::unique_ptr<TvfsDirectoryEntry>, void*) { names.push_back(name); },
        nullptr, "", true);
    for (const std::string& name : names) {
      TvfsFileInfo info;
      archive->GetFileInfo(name, info);
      IStreamHandlePtr handle;
      if (archive->Open(name, kVfsOpenRead, handle)) {
        TStream& member = handle->GetStream();
        // A member never holds more than the archive did.
        if (member.Size() > static_cast<int64_t>(size)) __builtin_trap();
      }
    }
  });
  return 0;
}
