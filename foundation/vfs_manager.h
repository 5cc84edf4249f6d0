#pragma once
// The virtual file system: overlays asked from the highest priority down, each mounting one
// provider. Overlays are added (and taken out) during start-up; afterwards the list is only read,
// from any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vfs_overlay.h"
#include "foundation/vfs_provider.h"
#include "foundation/vfs_stream_handle.h"

namespace tsq {

class TvfsManager {
public:
  TvfsManager() = default;
  TvfsManager(const TvfsManager&) = delete;
  TvfsManager& operator=(const TvfsManager&) = delete;

  // Takes the provider; among equal priorities the overlay added last is asked first.
  TvfsOverlay* AddOverlay(uint16_t priority, const std::string& mountPoint, std::unique_ptr<TvfsProvider> provider);
  // Takes the overlay out and frees it with its provider; handles it gave out stay readable.
  // False when the overlay is not one of this manager's. As adding, only while no other
  // thread reads files.
  bool RemoveOverlay(const TvfsOverlay* overlay);

  // False and no handle when no overlay has the file.
  bool ReadFile(const std::string& path, IStreamHandlePtr& handle);
  // True for a file (not a directory) that some overlay has.
  bool FileExists(const std::string& path);
  // Asks only the highest overlay whose mount point covers the path.
  bool CreateFile(const std::string& path, IStreamHandlePtr& handle);

  // The highest overlay (of the given priority, when byPriority) that has the file, or nullptr.
  TvfsOverlay* FindOverlay(const std::string& path, bool byPriority, uint16_t priority);
  // The highest overlay whose mount point covers the path, whether or not it has the file.
  TvfsOverlay* FindCreateOverlay(const std::string& path);

  // Lists the provider class unless it is null or already listed.
  void RegisterProvider(const TvfsProviderClass* cls);
  const std::vector<const TvfsProviderClass*>& Providers() const { return providers_; }

  // In ascending order of priority.
  const std::vector<std::unique_ptr<TvfsOverlay>>& Overlays() const { return overlays_; }

private:
  std::vector<std::unique_ptr<TvfsOverlay>> overlays_;
  std::vector<const TvfsProviderClass*> providers_;
};

// The process-wide virtual file system, created on the first call.
TvfsManager& VfsManager();

}  // namespace tsq
