#pragma once
// A read-only provider over a tar archive. The member headers are walked once, when the provider
// is made; each lookup then finds the first member of a name at once. Every operation holds the
// provider's lock for its whole run, since all callers share the stream's one read position.
#include <memory>
#include <string>

#include "foundation/critical_section.h"
#include "foundation/vfs_provider.h"
#include "foundation/vfs_tar_reader.h"

namespace tsq {

class TvfsTarArchive : public TvfsProvider {
public:
  // Opens the archive file fileSpec (raises EFileDoesntExists when there is no such file).
  TvfsTarArchive(const std::string& fileSpec, const std::string& extendedData);
  // Over an archive in stream, freed with the provider when ownsStream.
  static std::unique_ptr<TvfsTarArchive> CreateFromStream(TStream* stream, bool ownsStream);
  ~TvfsTarArchive() override;

  static const TvfsProviderClass& Class();

  // "/" separators; "x/.." pairs removed, a leading ".." kept; "." and empty elements left alone.
  static std::string NormalizeName(const std::string& path);
  // The first member stored exactly (letter case counts) under the normalised path.
  bool FindEntry(const std::string& path, TvfsTarMember& member);

  bool GetFileInfo(const std::string& path, TvfsFileInfo& info) override;
  // Reads a private copy of the member; only mode kVfsOpenRead is served.
  bool Open(const std::string& path, int mode, IStreamHandlePtr& handle) override;
  void DirectoryIndex(const TvfsDirectoryCallback& callback, void* data, const std::string& directory,
                      bool subdirectories) override;
  std::string StorageName() override { return "tar"; }
  std::string StorageGetFileSpec() override { return fileSpec_; }
  std::string StorageGetData() override { return {}; }

private:
  TvfsTarArchive(TStream* stream, bool ownsStream);
  void OpenReader(TStream* stream, bool ownsStream);

  TStream* stream_ = nullptr;
  std::unique_ptr<TStream> ownedStream_;
  std::string fileSpec_;
  std::unique_ptr<TvfsTarReader> reader_;
  TCriticalSection lock_;
};

}  // namespace tsq
