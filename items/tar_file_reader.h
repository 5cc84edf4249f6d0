#pragma once
// Reads members of a project archive (a tar file held in a stream) by name.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/interface_no_ref_count.h"
#include "foundation/named_file.h"
#include "foundation/stream.h"

struct archive;

namespace tsq {

class TTarFileReader : public TutlInterfaceNoRefCount, public IutlFileReader {
public:
  // The stream must hold the whole archive, readable from its start, and outlive the reader.
  explicit TTarFileReader(TStream& stream);
  ~TTarFileReader() override;
  TTarFileReader(const TTarFileReader&) = delete;
  TTarFileReader& operator=(const TTarFileReader&) = delete;

  // Copies the first regular member named exactly name into stream; false when there is none,
  // also when the stream holds no readable archive. A member whose data the archive does not
  // hold raises EReadError.
  bool LoadStream(const std::string& name, TStream& stream) override;

  // How often the member headers were walked: once per reader, however many lookups it serves.
  int32_t HeaderWalks() const { return headerWalks_; }

private:
  // Where a member's data lies in the archive stream.
  struct TMemberPlace {
    int64_t data = 0;
    int64_t size = 0;
    bool sparse = false;
  };

  static long ReadCallback(archive* a, void* self, const void** buffer);
  static int64_t SkipCallback(archive* a, void* self, int64_t request);
  void Open();
  void Close();
  // Walks the member headers once and notes where the first regular member of each name lies.
  void IndexMembers();
  // Copies the member's data to stream; the number of bytes the archive held.
  int64_t CopyData(const TMemberPlace& place, TStream& stream);
  [[noreturn]] void Fail(const std::string& what) const;

  TStream& stream_;
  archive* archive_ = nullptr;
  std::vector<uint8_t> readBuffer_;
  bool indexed_ = false;
  int32_t headerWalks_ = 0;
  std::unordered_map<std::string, TMemberPlace> members_;
};

}  // namespace tsq
