#pragma once
// The classes of one load that stand directly in a file, by name, for the parent-class search.
// That search walks from a class up to its file and through everything before it that is no
// scope, into the files included there and their own such includes; asked for every class, the
// walk cost the square of the classes of a load. The index holds each name's classes in the
// order of the parse, which is the order the walk meets them in, and tells which of them a file
// sees: those of the file itself and of the files it includes outside every scope. It also
// knows the name of every class of the load, in a scope or not: an {$INHERITED name} looks for a
// parent class of that name only when some class bears it.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tsq {

class TengShaderPart;
class TengShaderPartClass;

class TengClassIndex {
public:
  // A class that stands directly in a file, under its name.
  void Add(const std::string& name, TengShaderPartClass* classPart);
  // The classes of that name, in the order of the parse; nil when there are none.
  const std::vector<TengShaderPartClass*>* Find(const std::string& name) const;
  // Any class of the load, wherever it stands, and whether one of them bears name.
  void AddName(const std::string& name) { names_.insert(name); }
  bool HasName(const std::string& name) const { return names_.count(name) > 0; }
  void Clear() {
    byName_.clear();
    names_.clear();
  }

  // Whether a class of the index is met by a search through the shader file searchedFile: it stands in
  // searchedFile or in a file included there, outside every scope, at any depth of such includes.
  static bool SeenFrom(const TengShaderPart& classPart, const TengShaderPart& searchedFile);

private:
  std::unordered_map<std::string, std::vector<TengShaderPartClass*>> byName_;
  std::unordered_set<std::string> names_;
};

}  // namespace tsq
