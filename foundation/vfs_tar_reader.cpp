#include "foundation/vfs_tar_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <locale.h>

#include <algorithm>
#include <cerrno>

#include "foundation/format.h"

namespace tsq {

namespace {
constexpr size_t kReadBlock = 64 * 1024;
constexpr int64_t kTarHeaderSize = 512;
// libarchive converts member names between the locale's character set and UTF-8. In the C
// locale every conversion of a byte above 127 fails and the name stays as stored, so each call
// into libarchive runs in a C locale of this thread, whatever the process's locale is.
class CLocaleScope {
public:
  CLocaleScope() : previous_(CLocale() != nullptr ? uselocale(CLocale()) : nullptr) {}
  ~CLocaleScope() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
  }
  locale_t previous_;
};

}  // namespace

void TvfsTarReader::ArchiveFree::operator()(archive* a) const { archive_read_free(a); }

TvfsTarReader::TvfsTarReader(TStream& stream, std::string description)
    : stream_(stream), description_(std::move(description)), readBuffer_(kReadBlock) {
  // The archive handle is a member that owns it, so a refusal here frees it too.
  Reset();
  // Reading the first header tells a tar archive from anything else, so that a foreign or
  // damaged file fails here, where it is mounted, and not at the first lookup.
  TvfsTarMember first;
  NextMember(first);
}

TvfsTarReader::~TvfsTarReader() { Close(); }

void TvfsTarReader::Close() {
  CLocaleScope locale;
  archive_.reset();
  hasCurrent_ = false;
}

void TvfsTarReader::Reset() {
  Close();
  CLocaleScope locale;
  stream_.SetPosition(0);
  streamSize_ = stream_.Size();
  archive_.reset(archive_read_new());
  if (archive_ == nullptr) throw EvfsTarArchive("tar archive: out of memory");
  archive* a = archive_.get();
  archive_read_support_format_tar(a);
  archive_read_set_callback_data(a, this);
  archive_read_set_read_callback(a, &TvfsTarReader::ReadCallback);
  archive_read_set_skip_callback(a, &TvfsTarReader::SkipCallback);
  if (archive_read_open1(a) != ARCHIVE_OK) Fail(ArchiveError());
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
  CLocaleScope locale;
  archive_entry* entry = nullptr;
  int result = archive_read_next_header(archive_.get(), &entry);
  if (result == ARCHIVE_EOF) return false;
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN) Fail(ArchiveError());

  // Names as stored, byte for byte: see CLocaleScope.
  const char* name = archive_entry_pathname(entry);
  member.Name = name != nullptr ? name : "";
  member.Size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  member.DateTime = archive_entry_mtime_is_set(entry)
                        ? UnixToDateTime(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry))
                        : 0;
  // The data follows the header, so it can be no larger than what lies behind the header.
  int64_t room = streamSize_ - archive_read_header_position(archive_.get()) - kTarHeaderSize;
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
  CLocaleScope locale;
  int64_t total = 0;
  for (;;) {
    la_ssize_t n = archive_read_data(archive_.get(), block.data(), block.size());
    if (n == 0) break;
    if (n < 0) Fail(Format("member \"%s\": %s", current_.Name, ArchiveError()));
    target.WriteBuffer(block.data(), n);
    total += n;
  }
  if (total != current_.Size)
    Fail(Format("member \"%s\" is truncated: %d of %d bytes", current_.Name, total, current_.Size));
}

std::string TvfsTarReader::ArchiveError() const {
  const char* text = archive_ != nullptr ? archive_error_string(archive_.get()) : nullptr;
  return text != nullptr ? text : "unreadable archive";
}

void TvfsTarReader::Fail(const std::string& reason) const {
  if (description_.empty()) throw EvfsTarArchive(Format("tar archive: %s", reason));
  throw EvfsTarArchive(Format("tar archive \"%s\": %s", description_, reason));
}

}  // namespace tsq
