#include "foundation/vfs_tar_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>

#include "foundation/format.h"

namespace tsq {

namespace {
constexpr size_t kReadBlock = 64 * 1024;
constexpr int64_t kTarHeaderSize = 512;
}  // namespace

TvfsTarReader::TvfsTarReader(TStream& stream, std::string description)
    : stream_(stream), description_(std::move(description)), readBuffer_(kReadBlock) {
  // A constructor that throws runs no destructor: the archive handle is freed here.
  try {
    Reset();
    // Reading the first header tells a tar archive from anything else, so that a foreign or
    // damaged file fails here, where it is mounted, and not at the first lookup.
    TvfsTarMember first;
    NextMember(first);
  } catch (...) {
    Close();
    throw;
  }
}

TvfsTarReader::~TvfsTarReader() { Close(); }

void TvfsTarReader::Close() {
  if (archive_ != nullptr) archive_read_free(archive_);
  archive_ = nullptr;
  hasCurrent_ = false;
}

void TvfsTarReader::Reset() {
  Close();
  stream_.SetPosition(0);
  streamSize_ = stream_.Size();
  archive_ = archive_read_new();
  if (archive_ == nullptr) throw EvfsTarArchive("tar archive: out of memory");
  archive_read_support_format_tar(archive_);
  archive_read_set_callback_data(archive_, this);
  archive_read_set_read_callback(archive_, &TvfsTarReader::ReadCallback);
  archive_read_set_skip_callback(archive_, &TvfsTarReader::SkipCallback);
  if (archive_read_open1(archive_) != ARCHIVE_OK) Fail(ArchiveError());
}

// The callbacks run inside libarchive's C frames: nothing may be thrown through them.
long TvfsTarReader::ReadCallback(archive* a, void* self, const void** buffer) {
  auto* reader = static_cast<TvfsTarReader*>(self);
  try {
    *buffer = reader->readBuffer_.data();
    return static_cast<long>(reader->stream_.Read(reader->readBuffer_.data(), kReadBlock));
  } catch (const std::exception& e) {
    archive_set_error(a, EIO, "%s", e.what());
    return ARCHIVE_FATAL;
  }
}

int64_t TvfsTarReader::SkipCallback(archive* a, void* self, int64_t request) {
  auto* reader = static_cast<TvfsTarReader*>(self);
  try {
    int64_t position = reader->stream_.Position();
    int64_t skip = std::clamp<int64_t>(request, 0, std::max<int64_t>(0, reader->streamSize_ - position));
    reader->stream_.Seek(skip, TSeekOrigin::soCurrent);
    return skip;
  } catch (const std::exception& e) {
    archive_set_error(a, EIO, "%s", e.what());
    return ARCHIVE_FATAL;
  }
}

bool TvfsTarReader::NextMember(TvfsTarMember& member) {
  hasCurrent_ = false;
  archive_entry* entry = nullptr;
  int result = archive_read_next_header(archive_, &entry);
  if (result == ARCHIVE_EOF) return false;
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN) Fail(ArchiveError());

  // Names as stored: pax names are UTF-8 already; raw header bytes come back unconverted.
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) name = archive_entry_pathname(entry);
  member.Name = name != nullptr ? name : "";
  member.Size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  member.DateTime = archive_entry_mtime_is_set(entry)
                        ? UnixToDateTime(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry))
                        : 0;
  // The data follows the header, so it can be no larger than what lies behind the header.
  int64_t room = streamSize_ - archive_read_header_position(archive_) - kTarHeaderSize;
  if (member.Size < 0 || member.Size > room)
    Fail(Format("member \"%s\" claims %d bytes, more than the archive holds", member.Name, member.Size));
  current_ = member;
  hasCurrent_ = true;
  return true;
}

void TvfsTarReader::ReadMemberData(TStream& target) {
  if (!hasCurrent_) Fail("no current member to read");
  // Not readBuffer_: libarchive may still hand out data that sits in the read callback's buffer.
  std::vector<uint8_t> block(kReadBlock);
  int64_t total = 0;
  for (;;) {
    la_ssize_t n = archive_read_data(archive_, block.data(), block.size());
    if (n == 0) break;
    if (n < 0) Fail(Format("member \"%s\": %s", current_.Name, ArchiveError()));
    target.WriteBuffer(block.data(), n);
    total += n;
  }
  if (total != current_.Size)
    Fail(Format("member \"%s\" is truncated: %d of %d bytes", current_.Name, total, current_.Size));
}

std::string TvfsTarReader::ArchiveError() const {
  const char* text = archive_ != nullptr ? archive_error_string(archive_) : nullptr;
  return text != nullptr ? text : "unreadable archive";
}

void TvfsTarReader::Fail(const std::string& reason) const {
  if (description_.empty()) throw EvfsTarArchive(Format("tar archive: %s", reason));
  throw EvfsTarArchive(Format("tar archive \"%s\": %s", description_, reason));
}

}  // namespace tsq
