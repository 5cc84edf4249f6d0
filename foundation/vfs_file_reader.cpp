/*
 * Looks the name up through VfsManager() and copies the content while the local handle keeps it
 * open.
 */
#include "foundation/vfs_file_reader.h"

#include "foundation/vfs_manager.h"

namespace tsq {

bool TvfsFileReader::LoadStream(const std::string& name, TStream& stream) {
  IStreamHandlePtr handle;
  if (!VfsManager().ReadFile(name, handle)) return false;
  CopyRestOfStream(*HandleToStream(handle), stream);
  return true;
}

}  // namespace tsq
