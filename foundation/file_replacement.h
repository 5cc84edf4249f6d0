#pragma once
// Replaces a file only with a complete new version: the new content goes to a temporary file
// beside the target, and only Commit moves it over the target's name. Until then, and whenever
// the writing fails, the existing file stays as it was. The temporary file has no name until
// Commit gives it one, so that a save that never ends (the program killed in the middle) leaves
// nothing behind; where the file system cannot make such a file it has a name of its own and is
// removed unless committed. A target that is a symbolic link is saved through: the file it
// points to is replaced, in that file's folder, and the link stays.
#include <string>

namespace tsq {

class TFileReplacement {
public:
  // Creates the temporary file in the directory of the file that target names once its links
  // are followed; raises EFCreateError when the directory does not let us, or when the links go
  // round.
  explicit TFileReplacement(const std::string& target);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Where the new content is to be written (the file exists, empty): a path that opens the
  // nameless file ("/proc/self/fd/<n>"), or the name of the temporary file.
  const std::string& TemporaryName() const { return temporary_; }
  // The written and flushed temporary file takes the name of the file behind the target's links,
  // with the permissions the existing file had (a new one gets those that the file mode
  // creation mask of the program's start allows). Raises EWriteError on failure.
  void Commit();

private:
  bool OpenNameless(const std::string& directory);
  void OpenNamed();
  // Gives the nameless file a name of its own beside the target; it then replaces the target as
  // a named one does.
  std::string LinkNameless();

  std::string target_;
  std::string temporary_;
  int namelessFd_ = -1;  // the nameless file, open until it is linked in or dropped
  bool committed_ = false;
};

}  // namespace tsq
