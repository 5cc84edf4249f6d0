#include "foundation/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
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

// What a temporary file's name has after the target's; six letters or digits follow.
constexpr const char kTemporaryMark[] = ".tsq-save-";
constexpr size_t kSuffixLength = 6;

std::atomic<bool> namelessFilesAllowed{true};

bool IsTemporaryName(const std::string& name) {
  constexpr size_t kMarkLength = sizeof kTemporaryMark - 1;
  // At least one letter of the target's name before the mark.
  if (name.size() <= kMarkLength + kSuffixLength) return false;
  const size_t suffix = name.size() - kSuffixLength;
  if (name.compare(suffix - kMarkLength, kMarkLength, kTemporaryMark) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(suffix), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The lock that marks a temporary file as one a running save still owns; the system drops it with
// the last descriptor, also when the process is killed.
bool LockExclusive(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Whether name in the folder of dirFd is still the file open as fd.
bool StillNamed(int dirFd, const char* name, int fd) {
  struct stat byName {}, open {};
  return fstatat(dirFd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// Removes the temporary file name unless a running save holds it.
void RemoveIfAbandoned(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && LockExclusive(fd) && StillNamed(dirFd, name, fd))
    unlinkat(dirFd, name, 0);
  close(fd);
}

// Six letters or digits, for a name beside the target that no other file has.
std::string RandomSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kLetters[pick(random)];
  return suffix;
}

// A file that exists in the target's place must be one that a saved file can replace: writing
// "over" a device or a pipe would put a regular file in its place.
void CheckReplaceable(const std::string& shown, const std::string& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw EFCreateError("unable to save " + shown + ": not a regular file");
}

}  // namespace

void RemoveAbandonedTemporaryFiles(const std::string& directory) {
  DIR* folder = opendir(directory.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder))
    if (IsTemporaryName(entry->d_name)) RemoveIfAbandoned(dirfd(folder), entry->d_name);
  closedir(folder);
}

void TFileReplacement::SetNamelessFilesAllowed(bool allowed) { namelessFilesAllowed = allowed; }

TFileReplacement::TFileReplacement(const std::string& target) : target_(FileBehindLinks(target)) {
  CheckReplaceable(target, target_);
  RemoveAbandonedTemporaryFiles(DirectoryOf(target_));
  if (!OpenNameless(DirectoryOf(target_))) OpenNamed();
}

// A file made with O_TMPFILE has no name, so the system frees it with the last descriptor, also
// when the process is killed; Commit names it through /proc/self/fd. Some file systems cannot
// make one (older NFS, some FUSE ones), and without /proc it could never be named: those get a
// named temporary file, which a killed save leaves behind until the next save into the folder. A
// directory that refuses us is left to the named file too, which reports the reason.
bool TFileReplacement::OpenNameless(const std::string& directory) {
  if (!namelessFilesAllowed) return false;
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    close(fd);
    return false;
  }
  // Locked for the moment in Commit when it has a name.
  LockExclusive(fd);
  namelessFd_ = fd;
  temporary_ = path;
  return true;
}

// A save into the same folder may take the file for abandoned between its creation and the lock:
// then it is gone, and another name is tried.
void TFileReplacement::OpenNamed() {
  for (int attempt = 0;; ++attempt) {
    const std::string name = target_ + kTemporaryMark + RandomSuffix();
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      throw EFCreateError("unable to create a file beside " + target_ + ": " + SystemReason());
    }
    // A file system without locks keeps the file unprotected: nothing then takes it for abandoned.
    if (!LockExclusive(fd) && errno == EWOULDBLOCK) {
      close(fd);
      continue;
    }
    if (!StillNamed(AT_FDCWD, name.c_str(), fd)) {
      close(fd);
      continue;
    }
    lockFd_ = fd;
    temporary_ = name;
    return;
  }
}

TFileReplacement::~TFileReplacement() {
  if (namelessFd_ >= 0) close(namelessFd_);
  if (lockFd_ >= 0) {
    if (!committed_) unlink(temporary_.c_str());
    close(lockFd_);
  }
}

// A file cannot be linked over an existing name, so the nameless file gets a name of its own
// beside the target first, for the moment until the rename replaces the target with it.
std::string TFileReplacement::LinkNameless() {
  for (int attempt = 0;; ++attempt) {
    const std::string name = target_ + kTemporaryMark + RandomSuffix();
    if (linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST || attempt == 100) throw EWriteError("unable to name the new " + target_ + ": " + SystemReason());
  }
}

// Root may give the file any owner; a user only a group of their own, and only to a file they
// own: what may not be kept is left as the system makes it, as a copy would.
void TFileReplacement::KeepOwner(uid_t owner, gid_t group) {
  const int fd = namelessFd_ >= 0 ? namelessFd_ : lockFd_;
  struct stat made {};
  if (fd < 0 || fstat(fd, &made) != 0) return;
  if (made.st_uid == owner && made.st_gid == group) return;
  if (fchown(fd, owner, group) == 0) return;
  if (made.st_gid != group) (void)fchown(fd, static_cast<uid_t>(-1), group);
}

void TFileReplacement::Commit() {
  struct stat existing {};
  const bool exists = stat(target_.c_str(), &existing) == 0;
  // Before the permissions: a change of owner clears the set-user and set-group bits.
  if (exists) KeepOwner(existing.st_uid, existing.st_gid);
  const mode_t permissions = exists ? (existing.st_mode & 07777) : NewFilePermissions();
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
