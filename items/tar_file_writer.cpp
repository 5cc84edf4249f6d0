/*
 * Streams tar members through libarchive into a file that the writer itself owns. SaveStream sends
 * a header and then the data in blocks, and libarchive hands its output back through
 * WriteCallback, which writes to file_. A write error travels as the archive's error text until
 * Fail turns it into an EWriteError. Finish has to come after the last member, since it closes the
 * archive for good.
 */
#include "items/tar_file_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "foundation/exception.h"

namespace tsq {
namespace {

// The archive's entry, freed however SaveStream is left.
struct TEntry {
  archive_entry* entry = archive_entry_new();
  ~TEntry() {
    if (entry) archive_entry_free(entry);
  }
};

}  // namespace

TTarFileWriter::TTarFileWriter(const std::string& fileName, const std::string& shownName)
    : file_(std::make_unique<TFileStream>(fileName, fmCreate, 0666, shownName)) {
  archive_ = archive_write_new();
  if (!archive_) Fail("out of memory");
  // pax keeps long member names (shader files) that plain ustar cannot hold; GNU tar reads it.
  archive_write_set_format_pax_restricted(archive_);
  // Without this the last block would be padded to libarchive's full block size.
  archive_write_set_bytes_in_last_block(archive_, 1);
  if (archive_write_open(archive_, this, nullptr, &TTarFileWriter::WriteCallback, nullptr) != ARCHIVE_OK) {
    // The text belongs to the archive, so it is copied before Close frees it; Fail then finds no
    // archive and does not append the reason twice.
    const std::string reason = archive_error_string(archive_) ? archive_error_string(archive_) : "unable to start the archive";
    Close();
    Fail(reason);
  }
}

// This body runs before file_ is destroyed, so the closing blocks still have a file to go to.
TTarFileWriter::~TTarFileWriter() { Close(); }

void TTarFileWriter::Close() {
  if (archive_) archive_write_free(archive_);  // completes the archive when still open
  archive_ = nullptr;
}

// Runs inside libarchive's C frame: nothing may be thrown through it.
long TTarFileWriter::WriteCallback(archive* a, void* self, const void* buffer, size_t length) {
  auto* writer = static_cast<TTarFileWriter*>(self);
  try {
    writer->file_->WriteBuffer(buffer, static_cast<int64_t>(length));
    return static_cast<long>(length);
  } catch (const std::exception& e) {
    // Fail reads this text back through archive_error_string.
    archive_set_error(a, EIO, "%s", e.what());
    return -1;
  }
}

void TTarFileWriter::SaveStream(const std::string& name, TStream& stream) {
  if (!archive_) Fail("the archive is closed");
  const int64_t size = stream.Size() - stream.Position();
  TEntry entry;
  archive_entry_set_pathname(entry.entry, name.c_str());
  archive_entry_set_filetype(entry.entry, AE_IFREG);
  archive_entry_set_perm(entry.entry, 0644);
  archive_entry_set_size(entry.entry, size > 0 ? size : 0);
  archive_entry_set_mtime(entry.entry, std::time(nullptr), 0);
  if (archive_write_header(archive_, entry.entry) != ARCHIVE_OK) Fail("member \"" + name + "\"");
  std::vector<uint8_t> block(64 * 1024);
  // The header has already promised size bytes, so exactly that many must follow: 150000 go as
  // 65536, 65536 and 18928.
  for (int64_t left = size; left > 0;) {
    const int64_t n = stream.Read(block.data(), std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    if (n <= 0) Fail("member \"" + name + "\": the stream ended early");
    if (archive_write_data(archive_, block.data(), static_cast<size_t>(n)) != n) Fail("member \"" + name + "\"");
    left -= n;
  }
  if (archive_write_finish_entry(archive_) != ARCHIVE_OK) Fail("member \"" + name + "\"");
}

void TTarFileWriter::Finish() {
  if (!archive_) return;
  const int closed = archive_write_close(archive_);
  if (closed != ARCHIVE_OK) Fail("unable to complete the archive");
  Close();
  // Flushed only now, because closing the archive still writes through the callback.
  if (!file_->Flush()) Fail("not all of it reached the disk");
}

// The user's file first, as its creation names it: the archive's member is only where it failed.
void TTarFileWriter::Fail(const std::string& what) const {
  const char* reason = archive_ ? archive_error_string(archive_) : nullptr;
  throw EWriteError("Unable to write file \"" + file_->ShownName() + "\": " + what +
                    (reason ? std::string(": ") + reason : std::string()));
}

}  // namespace tsq
