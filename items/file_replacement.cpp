/*
 * Swaps in a file's new version by renaming a temporary file over it. The constructor creates that
 * file, the caller fills it by name, and Commit sets its permissions and renames it; committed_
 * tells the destructor whether there is still a temporary file to remove.
 */
#include "items/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/exception.h"

namespace tsq {
namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a.txt" the slash is at 0 and substr would give an empty name.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SystemReason() { return std::strerror(errno); }

// The permissions of a file made now: what the process's file mode creation mask allows.
mode_t NewFilePermissions() {
  // umask reports the old mask only by setting a new one, so it is put back at once; 022 gives
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A rename is only lasting once the directory that records it is on the disk too.
void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

TFileReplacement::TFileReplacement(const std::string& target) : target_(target) {
  std::string pattern = target + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw EFCreateError("unable to create a file beside " + target + ": " + SystemReason());
  close(fd);
  temporary_ = name.data();
}

TFileReplacement::~TFileReplacement() {
  if (!committed_) unlink(temporary_.c_str());
}

void TFileReplacement::Commit() {
  struct stat existing {};
  const mode_t permissions = stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFilePermissions();
  // mkstemp creates the file as 0600; without this the target would become private to its owner.
  if (chmod(temporary_.c_str(), permissions) != 0)
    throw EWriteError("unable to set the permissions of " + temporary_ + ": " + SystemReason());
  if (rename(temporary_.c_str(), target_.c_str()) != 0)
    throw EWriteError("unable to replace " + target_ + ": " + SystemReason());
  committed_ = true;
  SyncDirectory(DirectoryOf(target_));
}

}  // namespace tsq
