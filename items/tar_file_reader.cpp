#include "items/tar_file_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>

#include "foundation/exception.h"

namespace tsq {
namespace {

constexpr size_t kReadBlock = 64 * 1024;
constexpr int64_t kTarHeaderSize = 512;

}  // namespace

TTarFileReader::TTarFileReader(TStream& stream) : stream_(stream), readBuffer_(kReadBlock) {}

TTarFileReader::~TTarFileReader() { Close(); }

void TTarFileReader::Open() {
  Close();
  stream_.SetPosition(0);
  archive_ = archive_read_new();
  if (!archive_) throw EReadError("project archive: out of memory");
  archive_read_support_format_tar(archive_);
  archive_read_set_callback_data(archive_, this);
  archive_read_set_read_callback(archive_, &TTarFileReader::ReadCallback);
  // Without it libarchive reads every member it passes on the way to the one looked up.
  archive_read_set_skip_callback(archive_, &TTarFileReader::SkipCallback);
}

void TTarFileReader::Close() {
  if (archive_) archive_read_free(archive_);
  archive_ = nullptr;
}

// Runs inside libarchive's C frame: nothing may be thrown through it.
long TTarFileReader::ReadCallback(archive* a, void* self, const void** buffer) {
  auto* reader = static_cast<TTarFileReader*>(self);
  try {
    *buffer = reader->readBuffer_.data();
    return static_cast<long>(reader->stream_.Read(reader->readBuffer_.data(), kReadBlock));
  } catch (const std::exception& e) {
    archive_set_error(a, EIO, "%s", e.what());
    return -1;
  }
}

// Runs inside libarchive's C frame too. Skips from where the last read ended, never past the end.
la_int64_t TTarFileReader::SkipCallback(archive* a, void* self, la_int64_t request) {
  auto* reader = static_cast<TTarFileReader*>(self);
  try {
    const int64_t position = reader->stream_.Position();
    const int64_t skipped = std::clamp<int64_t>(request, 0, reader->stream_.Size() - position);
    reader->stream_.SetPosition(position + skipped);
    return skipped;
  } catch (const std::exception& e) {
    archive_set_error(a, EIO, "%s", e.what());
    return ARCHIVE_FATAL;
  }
}

bool TTarFileReader::LoadStream(const std::string& name, TStream& stream) {
  // Every lookup starts again at the first member.
  Open();
  if (archive_read_open1(archive_) != ARCHIVE_OK) return false;
  const int64_t archiveSize = stream_.Size();
  archive_entry* entry = nullptr;
  for (;;) {
    const int result = archive_read_next_header(archive_, &entry);
    if (result == ARCHIVE_EOF) return false;
    // A damaged header ends the walk: what lies behind it cannot be found.
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return false;
    const char* entryName = archive_entry_pathname(entry);
    if (archive_entry_filetype(entry) != AE_IFREG || !entryName || name != entryName) continue;
    const int64_t size = archive_entry_size(entry);
    // Never more than the archive can hold behind the header: a crafted size allocates nothing.
    if (size < 0 || size > archiveSize - archive_read_header_position(archive_) - kTarHeaderSize)
      Fail("member \"" + name + "\" claims more data than the archive holds");
    const int64_t total = CopyData(name, size, stream);
    if (total != size) Fail("member \"" + name + "\" is truncated");
    return true;
  }
}

int64_t TTarFileReader::CopyData(const std::string& name, int64_t size, TStream& stream) {
  int64_t total = 0;
  // A memory stream (a picture on its way to the render thread) takes the data in place, in one
  // allocation, instead of growing block by block.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    const int64_t at = memory->Position();
    memory->SetSize(at + size);
    while (total < size) {
      const la_ssize_t n = archive_read_data(archive_, memory->Memory() + at + total, static_cast<size_t>(size - total));
      if (n == 0) break;
      if (n < 0) {
        memory->SetSize(at + total);
        Fail("member \"" + name + "\"");
      }
      total += n;
    }
    memory->SetSize(at + total);
    memory->SetPosition(at + total);
    return total;
  }
  // Like the path above it stops at the member's size: the padding after the data may be
  // missing from a cut archive without costing a member that is whole.
  std::vector<uint8_t> block(kReadBlock);
  while (total < size) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kReadBlock, size - total));
    const la_ssize_t n = archive_read_data(archive_, block.data(), want);
    if (n == 0) break;
    if (n < 0) Fail("member \"" + name + "\"");
    stream.WriteBuffer(block.data(), n);
    total += n;
  }
  return total;
}

void TTarFileReader::Fail(const std::string& what) const {
  const char* reason = archive_ ? archive_error_string(archive_) : nullptr;
  throw EReadError("project archive: " + what + (reason ? std::string(": ") + reason : std::string()));
}

}  // namespace tsq
