#pragma once
// Replaces a file only with a complete new version: the new content goes to a temporary file
// beside the target, and only Commit moves it over the target's name. Until then, and whenever
// the writing fails, the existing file stays as it was. The temporary file has no name until
// Commit gives it one, so that a save that never ends (the program killed in the middle) leaves
// nothing behind. Where the file system cannot make such a file, it is named "<target>.tsq-save-"
// and six letters, and the saving process holds a lock on it for as long as it may still write
// or commit it: a file of that name that nobody holds is what a killed save left, and the next
// save into that folder removes it. A target that is a symbolic link is saved through: the file
// it points to is replaced, in that file's folder, and the link stays. A target that exists and
// is no regular file (a device, a folder, a pipe) is refused: it cannot hold a saved file.
#include <sys/types.h>

#include <string>

namespace tsq {

class TFileReplacement {
public:
  // Creates the temporary file in the directory of the file that target names once its links
  // are followed; raises EFCreateError when the directory does not let us, when the links go
  // round, or when the target is no regular file.
  explicit TFileReplacement(const std::string& target);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Where the new content is to be written (the file exists, empty): a path that opens the
  // nameless file ("/proc/self/fd/<n>"), or the name of the temporary file.
  const std::string& TemporaryName() const { return temporary_; }
  // The written and flushed temporary file takes the name of the file behind the target's links,
  // with the permissions the existing file had (a new one gets those that the file mode
  // creation mask of the program's start allows), and its owner and group as far as the program
  // may give them. Raises EWriteError on failure.
  void Commit();

  // For the file systems that cannot make a nameless file, and for tests of them: while false,
  // every replacement takes a named temporary file.
  static void SetNamelessFilesAllowed(bool allowed);

private:
  bool OpenNameless(const std::string& directory);
  void OpenNamed();
  // Gives the nameless file a name of its own beside the target; it then replaces the target as
  // a named one does.
  std::string LinkNameless();
  void KeepOwner(uid_t owner, gid_t group);

  std::string target_;
  std::string temporary_;
  int namelessFd_ = -1;  // the nameless file, open until it is linked in or dropped
  int lockFd_ = -1;      // holds the lock on a named temporary file until it is committed or removed
  bool committed_ = false;
};

// The temporary files that saves killed in the middle left in directory: those named as
// TFileReplacement names them that no process holds. Removed by every replacement made in the
// folder; here for tests.
void RemoveAbandonedTemporaryFiles(const std::string& directory);

}  // namespace tsq
