/*
 * Gives overlays and archives one separator to compare, working on a copy.
 */
#include "foundation/vfs_provider.h"

#include <algorithm>

namespace tsq {

std::string vfsNormalizePath(const std::string& path) {
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

}  // namespace tsq
