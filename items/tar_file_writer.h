#pragma once
// Writes the members of a project archive (a tar file) one by one.
#include <memory>
#include <string>

#include "foundation/interface_no_ref_count.h"
#include "foundation/named_file.h"
#include "foundation/stream.h"

struct archive;

namespace tsq {

class TTarFileWriter : public TutlInterfaceNoRefCount, public IutlFileWriter {
public:
  // Creates (or truncates) the file and starts an archive in it; messages name shownName where
  // it is given (the project that fileName's temporary file becomes) first, then the member.
  explicit TTarFileWriter(const std::string& fileName, const std::string& shownName = {});
  // Completes the archive unless Finish did, then closes the file; failures are lost here.
  ~TTarFileWriter() override;
  TTarFileWriter(const TTarFileWriter&) = delete;
  TTarFileWriter& operator=(const TTarFileWriter&) = delete;

  // Adds the bytes of stream from its position to its end as a regular member named name,
  // modified now.
  void SaveStream(const std::string& name, TStream& stream) override;
  // Writes the end blocks and pushes everything to the disk; raises when that fails (a full
  // disk), so that a save can tell a complete archive from a broken one.
  void Finish();

  TFileStream& File() { return *file_; }

private:
  static long WriteCallback(archive* a, void* self, const void* buffer, size_t length);
  [[noreturn]] void Fail(const std::string& what) const;
  void Close();

  std::unique_ptr<TFileStream> file_;
  archive* archive_ = nullptr;
};

}  // namespace tsq
