/*
 * Maps virtual paths to a provider's inner paths. The mount point is normalised once at
 * construction; each file operation then goes through TranslatePath and reaches the provider only
 * if the path lies under it.
 */
#include "foundation/vfs_overlay.h"

#include <cctype>

#include "foundation/exceptions.h"

namespace tsq {

namespace {

// An empty prefix matches every text, which is how a root mount covers all paths.
bool SameTextPrefix(const std::string& text, const std::string& prefix) {
  // A text shorter than the prefix lies outside it ("da" is not in "data/").
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

TvfsOverlay::TvfsOverlay(uint16_t priority, const std::string& mountPoint, std::unique_ptr<TvfsProvider> provider)
    : priority_(priority), provider_(std::move(provider)), mountPoint_(NormalizeMountPoint(mountPoint)) {
  if (!provider_) throw EArgumentNil("provider");
}

std::string TvfsOverlay::NormalizeMountPoint(const std::string& mountPoint) {
  std::string result = vfsNormalizePath(mountPoint);
  if (result.empty() || result.back() != '/') result += '/';
  size_t firstKept = result.find_first_not_of('/');
  result.erase(0, firstKept == std::string::npos ? result.size() : firstKept);
  return result;
}

bool TvfsOverlay::TranslatePath(const std::string& path, std::string& innerPath) const {
  std::string normalized = vfsNormalizePath(path);
  // The mount point's closing slash keeps "database/x" out of "data/". Leading slashes of the path
  // are not removed, so "/data/x" does not match "data/" either.
  if (!SameTextPrefix(normalized, mountPoint_)) return false;
  innerPath = normalized.substr(mountPoint_.size());
  return true;
}

bool TvfsOverlay::FileExists(const std::string& path, TvfsFileInfo& info) {
  std::string inner;
  return TranslatePath(path, inner) && provider_->GetFileInfo(inner, info);
}

bool TvfsOverlay::OpenRead(const std::string& path, IStreamHandlePtr& handle) {
  std::string inner;
  // For a path outside the mount point the provider is not called and handle stays as it was;
  // TvfsManager resets it beforehand.
  return TranslatePath(path, inner) && provider_->Open(inner, kVfsOpenRead, handle);
}

bool TvfsOverlay::OpenCreate(const std::string& path, IStreamHandlePtr& handle) {
  std::string inner;
  return TranslatePath(path, inner) && provider_->Open(inner, kVfsOpenCreate, handle);
}

}  // namespace tsq
