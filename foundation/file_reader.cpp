/*
 * Tests for the file before opening it, so that a missing one yields false and leaves stream
 * untouched.
 */
#include "foundation/file_reader.h"

#include <sys/stat.h>

namespace tsq {

namespace {
// stat follows links, so a dangling link counts as missing.
bool FileExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}
}  // namespace

bool TutlSimpleFileReader::LoadStream(const std::string& name, TStream& stream) {
  if (!FileExists(name)) return false;
  TFileStream file(name, fmOpenRead);
  CopyRestOfStream(file, stream);
  return true;
}

}  // namespace tsq
