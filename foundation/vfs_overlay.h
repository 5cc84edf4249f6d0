#pragma once
// One provider mounted at a mount point, with the priority that orders it among the others.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/vfs_provider.h"

namespace tsq {

class TvfsOverlay {
public:
  // The mount point becomes "dir/sub/" ("" and "/" both mean the root, which prefixes every path).
  TvfsOverlay(uint16_t priority, const std::string& mountPoint, std::unique_ptr<TvfsProvider> provider);

  uint16_t Priority() const { return priority_; }
  TvfsProvider& Provider() const { return *provider_; }
  const std::string& MountPoint() const { return mountPoint_; }

  static std::string NormalizeMountPoint(const std::string& mountPoint);

  // Whether path lies under the mount point (letter case ignored), and the rest of it.
  bool TranslatePath(const std::string& path, std::string& innerPath) const;
  bool FileExists(const std::string& path, TvfsFileInfo& info);
  bool OpenRead(const std::string& path, IStreamHandlePtr& handle);
  bool OpenCreate(const std::string& path, IStreamHandlePtr& handle);

private:
  uint16_t priority_;
  std::unique_ptr<TvfsProvider> provider_;
  std::string mountPoint_;
};

}  // namespace tsq
