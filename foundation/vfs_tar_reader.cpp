#include "foundation/vfs_tar_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "foundation/format.h"
#include "foundation/quoted_input.h"

namespace tsq {

namespace {
constexpr size_t kReadBlock = 64 * 1024;
constexpr int64_t kTarBlock = 512;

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

// libarchive's view of the stream during the walk: blocks read from where the stream stands,
// skips that never go past its end.
class TWalkSource {
public:
  explicit TWalkSource(TStream& stream) : stream_(stream), size_(stream.Size()), block_(kReadBlock) {}

  // Both run inside libarchive's C frames: nothing may be thrown through them.
  static la_ssize_t Read(archive* a, void* self, const void** buffer) {
    auto* source = static_cast<TWalkSource*>(self);
    try {
      *buffer = source->block_.data();
      return static_cast<la_ssize_t>(source->stream_.Read(source->block_.data(), kReadBlock));
    } catch (const std::exception& e) {
      archive_set_error(a, EIO, "%s", e.what());
      return ARCHIVE_FATAL;
    }
  }
  static la_int64_t Skip(archive* a, void* self, la_int64_t request) {
    auto* source = static_cast<TWalkSource*>(self);
    try {
      const int64_t position = source->stream_.Position();
      const int64_t skipped = std::clamp<int64_t>(request, 0, std::max<int64_t>(0, source->size_ - position));
      source->stream_.SetPosition(position + skipped);
      return skipped;
    } catch (const std::exception& e) {
      archive_set_error(a, EIO, "%s", e.what());
      return ARCHIVE_FATAL;
    }
  }

  int64_t Size() const { return size_; }

private:
  TStream& stream_;
  int64_t size_;
  std::vector<uint8_t> block_;
};

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string ArchiveError(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unreadable archive";
}

TvfsTarMember MemberOf(archive* a, archive_entry* entry) {
  TvfsTarMember member;
  // Names as stored, byte for byte: see CLocaleScope.
  const char* name = archive_entry_pathname(entry);
  member.Name = name != nullptr ? name : "";
  member.Size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  member.DateTime =
      archive_entry_mtime_is_set(entry) ? UnixToDateTime(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)) : 0;
  // Right behind its headers (pax records included) the tar reader stands at the data.
  member.DataOffset = archive_filter_bytes(a, 0);
  // A hard link comes with no file type (0), a symbolic link or a folder with its own: none is
  // a regular member.
  member.Regular = archive_entry_filetype(entry) == AE_IFREG;
  member.Sparse = archive_entry_sparse_count(entry) > 0;
  return member;
}

}  // namespace

TvfsTarReader::TvfsTarReader(TStream& stream, std::string label) : stream_(stream), label_(std::move(label)) {
  WalkHeaders();
  IndexFirstMembers();
}

// One pass over every header; the data is skipped, not read.
void TvfsTarReader::WalkHeaders() {
  ++headerWalks_;
  CLocaleScope locale;
  stream_.SetPosition(0);
  TWalkSource source(stream_);
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  if (reader == nullptr) Fail("out of memory");
  archive* a = reader.get();
  archive_read_support_format_tar(a);
  archive_read_set_callback_data(a, &source);
  archive_read_set_read_callback(a, &TWalkSource::Read);
  archive_read_set_skip_callback(a, &TWalkSource::Skip);
  if (archive_read_open1(a) != ARCHIVE_OK) throw EvfsNotATarArchive(label_ + ": " + ArchiveError(a));
  for (;;) {
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(a, &entry);
    if (result == ARCHIVE_EOF) break;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
      if (members_.empty()) throw EvfsNotATarArchive(label_ + ": " + ArchiveError(a));
      if (EndsBehindLastMember(source.Size())) break;
      Fail(ArchiveError(a));
    }
    TvfsTarMember member = MemberOf(a, entry);
    // The data follows the header, so it can be no larger than what lies behind the header; a
    // sparse member's size is the file's, not what is stored.
    if (member.Size < 0 || (!member.Sparse && member.Size > source.Size() - member.DataOffset))
      Fail(Format("member \"%s\" claims %d bytes, more than the archive holds", QuotedInput(member.Name), member.Size));
    members_.push_back(std::move(member));
  }
}

// An archive cut right behind a member's data (its padding and end blocks missing, or partly
// there as zeros) still holds that member whole: no further header can have been there.
bool TvfsTarReader::EndsBehindLastMember(int64_t streamSize) {
  const TvfsTarMember& last = members_.back();
  if (last.Sparse) return false;
  const int64_t dataEnd = last.DataOffset + last.Size;
  const int64_t paddedEnd = (dataEnd + kTarBlock - 1) / kTarBlock * kTarBlock;
  if (streamSize - paddedEnd >= kTarBlock) return false;
  std::vector<uint8_t> tail(static_cast<size_t>(std::max<int64_t>(0, streamSize - dataEnd)));
  stream_.SetPosition(dataEnd);
  stream_.ReadBuffer(tail.data(), static_cast<int64_t>(tail.size()));
  const auto behindPadding = tail.begin() + std::min<std::ptrdiff_t>(paddedEnd - dataEnd, static_cast<std::ptrdiff_t>(tail.size()));
  return std::all_of(behindPadding, tail.end(), [](uint8_t byte) { return byte == 0; });
}

void TvfsTarReader::IndexFirstMembers() {
  firstMembers_.reserve(members_.size());
  for (uint32_t i = 0; i < members_.size(); ++i) {
    const auto [place, added] = firstMembers_.try_emplace(members_[i].Name, TFirstMembers{i});
    if (members_[i].Regular && place->second.regular == kNone) place->second.regular = i;
  }
}

const TvfsTarMember* TvfsTarReader::FindFirst(std::string_view name) const {
  const auto found = firstMembers_.find(name);
  return found == firstMembers_.end() ? nullptr : &members_[found->second.any];
}

const TvfsTarMember* TvfsTarReader::FindFirstRegular(std::string_view name) const {
  const auto found = firstMembers_.find(name);
  if (found == firstMembers_.end() || found->second.regular == kNone) return nullptr;
  return &members_[found->second.regular];
}

// The data is one run of bytes behind the header: read straight from the stream, in one piece
// where the target is a memory stream (a picture on its way to the render thread), which then
// takes it in one allocation instead of growing block by block.
void TvfsTarReader::ReadMemberData(const TvfsTarMember& member, TStream& target) {
  // No tar the program or a plain tar writes is like that.
  if (member.Sparse) Fail(Format("member \"%s\" is stored as a sparse file", QuotedInput(member.Name)));
  stream_.SetPosition(member.DataOffset);
  int64_t total = 0;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&target)) {
    const int64_t at = memory->Position();
    memory->SetSize(at + member.Size);
    while (total < member.Size) {
      const int64_t n = stream_.Read(memory->Memory() + at + total, member.Size - total);
      if (n <= 0) break;
      total += n;
    }
    memory->SetSize(at + total);
    memory->SetPosition(at + total);
  } else {
    std::vector<uint8_t> block(kReadBlock);
    while (total < member.Size) {
      const int64_t n = stream_.Read(block.data(), std::min<int64_t>(kReadBlock, member.Size - total));
      if (n <= 0) break;
      target.WriteBuffer(block.data(), n);
      total += n;
    }
  }
  if (total != member.Size)
    Fail(Format("member \"%s\" is truncated: %d of %d bytes", QuotedInput(member.Name), total, member.Size));
}

void TvfsTarReader::Fail(const std::string& reason) const { throw EvfsTarArchive(label_ + ": " + reason); }

}  // namespace tsq
