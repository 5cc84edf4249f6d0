#pragma once
// Reads members of a project archive (a tar file held in a stream) by name.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/interface_no_ref_count.h"
#include "foundation/named_file.h"
#include "foundation/stream.h"
#include "foundation/vfs_tar_reader.h"

namespace tsq {

class TTarFileReader : public TutlInterfaceNoRefCount, public IutlFileReader {
public:
  // The stream must hold the whole archive, readable from its start, and outlive the reader.
  // fileName, when the archive is a file, is named in every error message: a message box that
  // says only "project archive" leaves the user to guess which file it means.
  explicit TTarFileReader(TStream& stream, const std::string& fileName = {});
  ~TTarFileReader() override;
  TTarFileReader(const TTarFileReader&) = delete;
  TTarFileReader& operator=(const TTarFileReader&) = delete;

  // Copies the first regular member named exactly name into stream; false when there is none,
  // also when the stream holds no tar archive at all. A damaged archive, and a member whose data
  // the archive does not hold, raise EReadError.
  bool LoadStream(const std::string& name, TStream& stream) override;

  // How often the member headers were walked: once per reader, however many lookups it serves.
  int32_t HeaderWalks() const { return headerWalks_; }

private:
  // Walks the member headers at the first lookup; false for bytes that are no archive.
  bool Opened();

  TStream& stream_;
  std::string label_;  // starts every error message
  std::unique_ptr<TvfsTarReader> archive_;
  bool refused_ = false;  // no archive, or a damaged one: its walk is not tried again
  std::string damage_;   // why a damaged archive was refused
  int32_t headerWalks_ = 0;
};

}  // namespace tsq
