#include "items/tar_file_reader.h"

#include <archive.h>
#include <archive_entry.h>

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
    std::vector<uint8_t> block(kReadBlock);
    int64_t total = 0;
    for (;;) {
      const la_ssize_t n = archive_read_data(archive_, block.data(), block.size());
      if (n == 0) break;
      if (n < 0) Fail("member \"" + name + "\"");
      stream.WriteBuffer(block.data(), n);
      total += n;
    }
    if (total != size) Fail("member \"" + name + "\" is truncated");
    return true;
  }
}

void TTarFileReader::Fail(const std::string& what) const {
  const char* reason = archive_ ? archive_error_string(archive_) : nullptr;
  throw EReadError("project archive: " + what + (reason ? std::string(": ") + reason : std::string()));
}

}  // namespace tsq
