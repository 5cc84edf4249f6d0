#pragma once
// The names of the files that one save writes side by side: a shader file, the files it includes
// and theirs, or every stage file of a custom shader item. Each file gets a name that no other
// file of the save has, so that none is written over another. Saved names have the form "SFPF",
// hexadecimal digits, "_" and the file's own name; the digits come from a counter of the save.
#include <cstdint>
#include <set>
#include <string>

namespace tsq {

class TengSaveNames {
public:
  static constexpr const char* kPrefix = "SFPF";

  // Takes name for a file of this save; false when another file of it has the name already.
  bool Claim(const std::string& name);
  // A saved name for a file named fileName that no file of this save has yet, taken for it.
  std::string NewName(const std::string& fileName);

  // The file's own name inside a saved name; any other name as it is.
  static std::string OriginalName(const std::string& name);

private:
  std::set<std::string> names_;
  uint64_t counter_ = 0;
};

}  // namespace tsq
