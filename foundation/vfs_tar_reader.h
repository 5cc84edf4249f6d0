#pragma once
// The one reader of tar archives (ustar, GNU and pax) held in a stream, for the data archive's
// provider and for project files alike. It walks the member headers once, when it is made, and
// keeps where each member's data lies, so that any number of lookups costs one walk. An archive
// whose headers are damaged anywhere is refused whole at that walk: a member whose header lies
// about its size puts the next "header" in the middle of data, and nothing read from such an
// archive, before or behind that point, can be trusted to be what was stored. Reading a member's
// data moves the stream: not thread-safe, its owner locks.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exception.h"
#include "foundation/stream.h"

namespace tsq {

// A damaged or foreign archive, or a member whose data the archive does not hold.
TSQ_DECLARE_EXCEPTION(EvfsTarArchive, EStreamError);
// Bytes that are no tar archive at all (an empty file, text, a first header that is no header),
// as opposed to an archive that is damaged behind its first header.
TSQ_DECLARE_EXCEPTION(EvfsNotATarArchive, EvfsTarArchive);

struct TvfsTarMember {
  std::string Name;  // as stored, byte for byte
  int64_t Size = 0;
  TDateTime DateTime = 0;  // local time
  int64_t DataOffset = 0;  // where the data starts in the stream
  bool Regular = false;    // a regular file, not a directory, link (hard or symbolic) or device
  bool Sparse = false;     // its data is not one run of bytes
};

class TvfsTarReader {
public:
  // label starts every error message ("tar archive \"tsq.data\"" or "project archive"). Raises
  // EvfsNotATarArchive for bytes that are no archive and EvfsTarArchive for a damaged one.
  TvfsTarReader(TStream& stream, std::string label);
  TvfsTarReader(const TvfsTarReader&) = delete;
  TvfsTarReader& operator=(const TvfsTarReader&) = delete;

  // Every member, in archive order.
  const std::vector<TvfsTarMember>& Members() const { return members_; }
  // The first member stored under name (byte for byte), of any kind; nullptr when there is none.
  const TvfsTarMember* FindFirst(std::string_view name) const;
  // The first regular member stored under name; nullptr when there is none.
  const TvfsTarMember* FindFirstRegular(std::string_view name) const;
  // Appends the whole data of member (one of Members()) to target at its position.
  void ReadMemberData(const TvfsTarMember& member, TStream& target);

  // How often the member headers were walked: once per reader, however many lookups it serves.
  int32_t HeaderWalks() const { return headerWalks_; }

private:
  struct TFirstMembers {
    uint32_t any = 0;
    uint32_t regular = kNone;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  void WalkHeaders();
  bool EndsBehindLastMember(int64_t streamSize);
  void IndexFirstMembers();
  [[noreturn]] void Fail(const std::string& reason) const;

  TStream& stream_;
  std::string label_;
  std::vector<TvfsTarMember> members_;
  // Keys view the names in members_, which no longer changes once the walk is over.
  std::unordered_map<std::string_view, TFirstMembers> firstMembers_;
  int32_t headerWalks_ = 0;
};

}  // namespace tsq
