#include "items/tar_file_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>

#include "foundation/exception.h"

namespace tsq {
namespace {

constexpr size_t kReadBlock = 64 * 1024;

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
  // Without it libarchive reads every member it passes on the way to the end.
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

// A project is read member by member in an order of its own (the items' names), so looking each
// one up by walking the headers from the first would cost members times lookups: a project of
// 20,000 members and 2,000 pictures took 40 s. One walk notes where every member's data lies.
void TTarFileReader::IndexMembers() {
  indexed_ = true;
  ++headerWalks_;
  Open();
  if (archive_read_open1(archive_) != ARCHIVE_OK) {
    Close();
    return;
  }
  archive_entry* entry = nullptr;
  for (;;) {
    const int result = archive_read_next_header(archive_, &entry);
    // A damaged header ends the walk: what lies behind it cannot be found.
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) break;
    const char* entryName = archive_entry_pathname(entry);
    if (archive_entry_filetype(entry) != AE_IFREG || !entryName) continue;
    // Right behind its headers (pax records included) the tar reader stands at the data.
    const TMemberPlace place{archive_filter_bytes(archive_, 0), archive_entry_size(entry),
                             archive_entry_sparse_count(entry) > 0};
    members_.try_emplace(entryName, place);  // the first member of a name is the one found
  }
  Close();
}

bool TTarFileReader::LoadStream(const std::string& name, TStream& stream) {
  if (!indexed_) IndexMembers();
  const auto found = members_.find(name);
  if (found == members_.end()) return false;
  const TMemberPlace& place = found->second;
  // Its data is not one run of bytes; no tar the program or a plain tar writes is like that.
  if (place.sparse) Fail("member \"" + name + "\" is stored as a sparse file");
  // Never more than the archive holds behind the header: a crafted size allocates nothing.
  if (place.size < 0 || place.data < 0 || place.size > stream_.Size() - place.data)
    Fail("member \"" + name + "\" claims more data than the archive holds");
  if (CopyData(place, stream) != place.size) Fail("member \"" + name + "\" is truncated");
  return true;
}

// Stops at the member's size: the padding after the data may be missing from a cut archive
// without costing a member that is whole.
int64_t TTarFileReader::CopyData(const TMemberPlace& place, TStream& stream) {
  stream_.SetPosition(place.data);
  int64_t total = 0;
  // A memory stream (a picture on its way to the render thread) takes the data in place, in one
  // allocation, instead of growing block by block.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    const int64_t at = memory->Position();
    memory->SetSize(at + place.size);
    while (total < place.size) {
      const int64_t n = stream_.Read(memory->Memory() + at + total, place.size - total);
      if (n <= 0) break;
      total += n;
    }
    memory->SetSize(at + total);
    memory->SetPosition(at + total);
    return total;
  }
  while (total < place.size) {
    const int64_t n = stream_.Read(readBuffer_.data(), std::min<int64_t>(kReadBlock, place.size - total));
    if (n <= 0) break;
    stream.WriteBuffer(readBuffer_.data(), n);
    total += n;
  }
  return total;
}

void TTarFileReader::Fail(const std::string& what) const { throw EReadError("project archive: " + what); }

}  // namespace tsq
