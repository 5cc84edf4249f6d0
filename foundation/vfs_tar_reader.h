#pragma once
// A forward-only reader of the members of a tar archive (ustar, GNU and pax) held in a stream.
// "Rewinding" opens a fresh reader at the stream's start. Not thread-safe: its owner locks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exception.h"
#include "foundation/stream.h"

struct archive;

namespace tsq {

// A damaged or foreign archive, or a member whose data the archive does not hold.
TSQ_DECLARE_EXCEPTION(EvfsTarArchive, EStreamError);

struct TvfsTarMember {
  std::string Name;  // as stored, byte for byte
  int64_t Size = 0;
  TDateTime DateTime = 0;  // local time
};

class TvfsTarReader {
public:
  // description names the archive in error messages. Raises EvfsTarArchive unless the stream
  // starts with a tar archive.
  TvfsTarReader(TStream& stream, std::string description);
  ~TvfsTarReader();
  TvfsTarReader(const TvfsTarReader&) = delete;
  TvfsTarReader& operator=(const TvfsTarReader&) = delete;

  // Back to before the first member.
  void Reset();
  // The next member's header; false after the last member.
  bool NextMember(TvfsTarMember& member);
  // Appends the whole data of the member that NextMember returned last to target.
  void ReadMemberData(TStream& target);

private:
  // Frees the libarchive object on every path, also when a constructor raises.
  struct ArchiveFree {
    void operator()(archive* a) const;
  };

  static long ReadCallback(archive* a, void* self, const void** buffer);
  static int64_t SkipCallback(archive* a, void* self, int64_t request);
  void Close();
  [[noreturn]] void Fail(const std::string& reason) const;
  std::string ArchiveError() const;

  TStream& stream_;
  std::string description_;
  std::unique_ptr<archive, ArchiveFree> archive_;
  std::vector<uint8_t> readBuffer_;
  int64_t streamSize_ = 0;
  TvfsTarMember current_;
  bool hasCurrent_ = false;
};

}  // namespace tsq
