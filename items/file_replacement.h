#pragma once
// Replaces a file only with a complete new version: the new content goes to a temporary file
// beside the target, and only Commit moves it over the target's name. Until then, and whenever
// the writing fails, the existing file stays as it was; the temporary file is removed unless it
// was committed.
#include <string>

namespace tsq {

class TFileReplacement {
public:
  // Creates the temporary file in the target's directory; raises EFCreateError when the
  // directory does not let us.
  explicit TFileReplacement(const std::string& target);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Where the new content is to be written (the file exists, empty).
  const std::string& TemporaryName() const { return temporary_; }
  // The written and flushed temporary file takes the target's name, with the permissions the
  // existing file had (a new one gets the usual ones). Raises EWriteError on failure.
  void Commit();

private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace tsq
