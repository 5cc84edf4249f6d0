#pragma once
// Replaces a file only with a complete new version: the new content goes to a temporary file
// beside the target, and only Commit moves it over the target's name. Until then, and whenever
// the writing fails, the existing file stays as it was; the temporary file is removed unless it
// was committed. A target that is a symbolic link is saved through: the file it points to is
// replaced, in that file's folder, and the link stays.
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

  // Where the new content is to be written (the file exists, empty).
  const std::string& TemporaryName() const { return temporary_; }
  // The written and flushed temporary file takes the name of the file behind the target's links,
  // with the permissions the existing file had (a new one gets those that the file mode
  // creation mask of the program's start allows). Raises EWriteError on failure.
  void Commit();

private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace tsq
