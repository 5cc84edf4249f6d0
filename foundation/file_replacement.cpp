#include "foundation/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/exception.h"

namespace tsq {
namespace {

// Links followed at most, as the system itself does before it answers ELOOP.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SystemReason(int error = errno) { return std::strerror(error); }

// The process's file mode creation mask, read while the program starts and no other thread can
// create a file: reading it means setting it, so a later read would race with them.
mode_t ReadUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}
const mode_t kUmaskAtStart = ReadUmask();

// The permissions of a file made now.
mode_t NewFilePermissions() { return 0666 & ~kUmaskAtStart; }

// The file that path names in the end: a symbolic link is followed (a relative one from the
// folder it lies in), so that saving through it replaces the file it points to and leaves the
// link. A link that points nowhere names the file that saving creates.
std::string FileBehindLinks(const std::string& path) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (links == kMaxLinks) throw EFCreateError("unable to save through " + path + ": " + SystemReason(ELOOP));
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
    if (length < 0) throw EFCreateError("unable to save through " + path + ": " + SystemReason());
    const std::string next(target.data(), static_cast<size_t>(length));
    current = !next.empty() && next.front() == '/' ? next : DirectoryOf(current) + "/" + next;
  }
}

// A rename is only lasting once the directory that records it is on the disk too.
void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Six letters or digits, for a name beside the target that no other file has.
std::string RandomSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[pick(random)];
  return suffix;
}

}  // namespace

TFileReplacement::TFileReplacement(const std::string& target) : target_(FileBehindLinks(target)) {
  if (!OpenNameless(DirectoryOf(target_))) OpenNamed();
}

// A file made with O_TMPFILE has no name, so the system frees it with the last descriptor, also
// when the process is killed; Commit names it through /proc/self/fd. Some file systems cannot
// make one (older NFS, some FUSE ones), and without /proc it could never be named: those get a
// named temporary file, which a killed save leaves behind. A directory that refuses us is left
// to the named file too, which reports the reason.
bool TFileReplacement::OpenNameless(const std::string& directory) {
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    close(fd);
    return false;
  }
  namelessFd_ = fd;
  temporary_ = path;
  return true;
}

void TFileReplacement::OpenNamed() {
  std::string pattern = target_ + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw EFCreateError("unable to create a file beside " + target_ + ": " + SystemReason());
  close(fd);
  temporary_ = name.data();
}

TFileReplacement::~TFileReplacement() {
  if (namelessFd_ >= 0) close(namelessFd_);
  else if (!committed_) unlink(temporary_.c_str());
}

// A file cannot be linked over an existing name, so the nameless file gets a name of its own
// beside the target first, for the moment until the rename replaces the target with it.
std::string TFileReplacement::LinkNameless() {
  for (int attempt = 0;; ++attempt) {
    const std::string name = target_ + "." + RandomSuffix();
    if (linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST || attempt == 100) throw EWriteError("unable to name the new " + target_ + ": " + SystemReason());
  }
}

void TFileReplacement::Commit() {
  struct stat existing {};
  const mode_t permissions = stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFilePermissions();
  if (chmod(temporary_.c_str(), permissions) != 0)
    throw EWriteError("unable to set the permissions of the new " + target_ + ": " + SystemReason());
  const std::string named = namelessFd_ >= 0 ? LinkNameless() : temporary_;
  if (rename(named.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    if (namelessFd_ >= 0) unlink(named.c_str());
    throw EWriteError("unable to replace " + target_ + ": " + SystemReason(error));
  }
  committed_ = true;
  SyncDirectory(DirectoryOf(target_));
}

}  // namespace tsq
