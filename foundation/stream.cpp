/*
 * Builds the exact-count helpers on the virtual Read, Write and Seek, then implements those over a
 * byte vector and a file descriptor. Read and Write may move fewer bytes than asked, so the
 * helpers loop and treat a result of 0 as failure. A failed file write keeps its errno, which
 * WriteBuffer's exception then reports.
 */
#include "foundation/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/exception.h"
#include "foundation/format.h"

namespace tsq {

// ---- TStream ----

int64_t TStream::Size() {
  int64_t position = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  // Measuring moved the position to the end, so the saved one is restored.
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    int64_t n = Read(bytes + done, count - done);
    if (n <= 0) throw EReadError("Stream read error");
    done += n;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  auto* bytes = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    int64_t n = Write(bytes + done, count - done);
    if (n <= 0) throw EWriteError(WriteErrorMessage());
    done += n;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // The rewind comes first because Size leaves the position where it was, and the copy must begin
  // at the start.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr int64_t kBlock = 64 * 1024;
  // The buffer is never larger than the copy needs; 150 KiB moves as blocks of 64, 64 and 22 KiB.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kBlock)));
  int64_t left = count;
  while (left > 0) {
    int64_t n = std::min(left, kBlock);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // The position may lie past the end after a Seek or be level with it; either way nothing is
  // available.
  int64_t available = std::max<int64_t>(0, Size() - position_);
  int64_t n = std::clamp<int64_t>(count, 0, available);
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = position_ + count;
  // resize fills a gap with zeros: with 4 bytes stored and position 10, writing 2 bytes makes the
  // size 12 and bytes 4 to 9 zero. A write inside the data leaves the size alone.
  if (end > Size()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position_ : Size();
  // Positions before the start become 0, but those past the end are kept for Write to fill.
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(int64_t newSize) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(0, newSize)));
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  data_.clear();
  // clear alone keeps the capacity; this asks for the memory back.
  data_.shrink_to_fit();
  position_ = 0;
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, uint32_t mode, uint32_t rights, const std::string& shownName)
    : fileName_(fileName), shownName_(shownName.empty() ? fileName : shownName) {
  int flags = O_CLOEXEC;
  if (mode & fmNoFollow) flags |= O_NOFOLLOW;
  // fmCreate spans several bits, so all of them must be set. fmNoFollow lies outside them and
  // combines with either kind of opening.
  bool create = (mode & fmCreate) == fmCreate;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 0x3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  fd_ = ::open(fileName.c_str(), flags, static_cast<mode_t>(rights));
  if (fd_ < 0) {
    // The reason is copied before later calls can change errno.
    std::string reason = std::strerror(errno);
    if (create) throw EFCreateError(Format("Unable to create file \"%s\": %s", shownName_, reason));
    throw EFOpenError(Format("Unable to open file \"%s\": %s", shownName_, reason));
  }
  struct stat info {};
  // A directory can be opened read-only, so it is refused here. The destructor does not run when a
  // constructor throws, hence the explicit close.
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError(Format("Unable to open file \"%s\": %s", shownName_, std::strerror(EISDIR)));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  ssize_t n;
  do {
    // A signal can interrupt the call before any byte has moved; that is no failure, so it is
    // repeated.
    n = ::read(fd_, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  ssize_t n;
  do {
    n = ::write(fd_, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return n;
  // Saved at once, since errno may have changed by the time WriteBuffer asks for the message.
  writeError_ = errno;
  return 0;
}

std::string TFileStream::WriteErrorMessage() const {
  // Zero means no write has reported a system error, so there is no reason to add.
  if (writeError_ == 0) return TStream::WriteErrorMessage();
  return TStream::WriteErrorMessage() + ": " + std::strerror(writeError_);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return result < 0 ? -1 : static_cast<int64_t>(result);
}

void TFileStream::SetSize(int64_t newSize) {
  if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0)
    throw EStreamError(Format("Unable to set the size of \"%s\": %s", shownName_, std::strerror(errno)));
  // ftruncate does not move the file position; left past the new end, the next write would leave a
  // gap of zeros.
  if (Position() > newSize) SetPosition(newSize);
}

// Written bytes may still sit in the system's cache after Write returns, and closing the file does
// not force them out.
bool TFileStream::Flush() { return ::fsync(fd_) == 0; }

}  // namespace tsq
