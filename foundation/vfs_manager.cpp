/*
 * Keeps the mounted overlays sorted by ascending priority and walks them backwards, so the highest
 * is asked first. Reading picks an overlay that has the file, while creating picks one by mount
 * point alone; the chosen overlay then opens the file. The manager also lists the provider classes
 * registered with it.
 */
#include "foundation/vfs_manager.h"

#include <algorithm>

namespace tsq {

namespace {

// Freed at exit with every overlay and provider; a later call gets a fresh, empty manager.
struct VfsManagerHolder {
  TvfsManager* manager = nullptr;
  ~VfsManagerHolder() {
    delete manager;
    manager = nullptr;
  }
};
// The null pointer is set by constant initialisation, so static initialisers in other files, such
// as the tar provider's registration, can already call VfsManager().
VfsManagerHolder vfsManagerHolder;

}  // namespace

TvfsOverlay* TvfsManager::AddOverlay(uint16_t priority, const std::string& mountPoint,
                                     std::unique_ptr<TvfsProvider> provider) {
  auto overlay = std::make_unique<TvfsOverlay>(priority, mountPoint, std::move(provider));
  // Inserting before the first strictly higher priority puts a new 5 into 1, 5, 9 after the old 5,
  // where the backward walk meets it first. The returned pointer survives later insertions,
  // because the vector moves only the owning pointers.
  auto before = std::find_if(overlays_.begin(), overlays_.end(),
                             [priority](const auto& other) { return other->Priority() > priority; });
  return overlays_.insert(before, std::move(overlay))->get();
}

bool TvfsManager::RemoveOverlay(const TvfsOverlay* overlay) {
  auto it = std::find_if(overlays_.begin(), overlays_.end(), [overlay](const auto& own) { return own.get() == overlay; });
  if (overlay == nullptr || it == overlays_.end()) return false;
  overlays_.erase(it);
  return true;
}

TvfsOverlay* TvfsManager::FindOverlay(const std::string& path, bool byPriority, uint16_t priority) {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
    if (byPriority && (*it)->Priority() != priority) continue;
    TvfsFileInfo info;
    if ((*it)->FileExists(path, info)) return it->get();
  }
  return nullptr;
}

TvfsOverlay* TvfsManager::FindCreateOverlay(const std::string& path) {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
    std::string inner;
    if ((*it)->TranslatePath(path, inner)) return it->get();
  }
  return nullptr;
}

bool TvfsManager::ReadFile(const std::string& path, IStreamHandlePtr& handle) {
  handle.reset();
  // Only this overlay is tried: if its OpenRead fails, lower ones are not asked.
  TvfsOverlay* overlay = FindOverlay(path, false, 0);
  return overlay != nullptr && overlay->OpenRead(path, handle);
}

bool TvfsManager::FileExists(const std::string& path) {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
    TvfsFileInfo info;
    // The highest overlay that knows the path decides; if it reports a directory, the answer is
    // false without asking further.
    if ((*it)->FileExists(path, info)) return (info.Attributes & kVfsAttributeDirectory) == 0;
  }
  return false;
}

bool TvfsManager::CreateFile(const std::string& path, IStreamHandlePtr& handle) {
  handle.reset();
  TvfsOverlay* overlay = FindCreateOverlay(path);
  return overlay != nullptr && overlay->OpenCreate(path, handle);
}

void TvfsManager::RegisterProvider(const TvfsProviderClass* cls) {
  if (cls != nullptr && std::find(providers_.begin(), providers_.end(), cls) == providers_.end())
    providers_.push_back(cls);
}

TvfsManager& VfsManager() {
  if (vfsManagerHolder.manager == nullptr) vfsManagerHolder.manager = new TvfsManager();
  return *vfsManagerHolder.manager;
}

}  // namespace tsq
