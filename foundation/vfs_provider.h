#pragma once
// Storage providers of the virtual file system: each serves files by an inner path.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/date_time.h"
#include "foundation/vfs_stream_handle.h"

namespace tsq {

// Virtual paths use "/" only: every "\" becomes "/", nothing else changes.
std::string vfsNormalizePath(const std::string& path);

constexpr int32_t kVfsAttributeDirectory = 0x10;

// Open modes of TvfsProvider::Open.
constexpr int kVfsOpenRead = 0;
constexpr int kVfsOpenCreate = 3;

struct TvfsFileInfo {
  int64_t Size = 0;
  int32_t Attributes = 0;
  TDateTime ModDate = 0;
};

// One file of a directory listing.
class TvfsDirectoryEntry {
public:
  explicit TvfsDirectoryEntry(const TvfsFileInfo& info) : info_(info) {}
  const TvfsFileInfo& FileInfo() const { return info_; }
  int64_t Size() const { return info_.Size; }
  int32_t Attributes() const { return info_.Attributes; }
  TDateTime ModDate() const { return info_.ModDate; }

private:
  TvfsFileInfo info_;
};

// Receives each listed file's full name and entry (which it then owns) and the caller's data.
using TvfsDirectoryCallback =
    std::function<void(const std::string& name, std::unique_ptr<TvfsDirectoryEntry> entry, void* data)>;

class TvfsProvider {
public:
  TvfsProvider() = default;
  // The form every provider class is created through; the base only constructs the object.
  TvfsProvider(const std::string& fileSpec, const std::string& extendedData) {}
  virtual ~TvfsProvider() = default;
  TvfsProvider(const TvfsProvider&) = delete;
  TvfsProvider& operator=(const TvfsProvider&) = delete;

  virtual bool GetFileInfo(const std::string& path, TvfsFileInfo& info) = 0;
  // mode kVfsOpenRead or kVfsOpenCreate; handle is reset first and set on success.
  virtual bool Open(const std::string& path, int mode, IStreamHandlePtr& handle) = 0;
  // Lists the files directly in directory (ending in "/"), or also below it with subdirectories.
  virtual void DirectoryIndex(const TvfsDirectoryCallback& callback, void* data, const std::string& directory,
                              bool subdirectories) = 0;
  // The kind of storage ("tar", ...).
  virtual std::string StorageName() = 0;
  virtual std::string StorageGetFileSpec() = 0;
  virtual std::string StorageGetData() { return {}; }
};

// A class reference to a provider class: its name and its constructor from file spec and data.
struct TvfsProviderClass {
  const char* ClassName;
  std::unique_ptr<TvfsProvider> (*Create)(const std::string& fileSpec, const std::string& extendedData);
};

}  // namespace tsq
