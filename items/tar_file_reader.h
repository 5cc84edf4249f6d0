#pragma once
// Reads members of a project archive (a tar file held in a stream) by name.
#include <string>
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

private:
  static long ReadCallback(archive* a, void* self, const void** buffer);
  static int64_t SkipCallback(archive* a, void* self, int64_t request);
  void Open();
  // Copies the current member's data to stream; the number of bytes the archive held.
  int64_t CopyData(const std::string& name, int64_t size, TStream& stream);
  void Close();
  [[noreturn]] void Fail(const std::string& what) const;

  TStream& stream_;
  archive* archive_ = nullptr;
  std::vector<uint8_t> readBuffer_;
};

}  // namespace tsq
