#pragma once
// The classes of one load that stand directly in a file, by name, for the parent-class search.
// That search walks from a class up to its file and through everything before it that is no
// scope, into the files included there and their own such includes; asked for every class, the
// walk cost the square of the classes of a load. The index holds each name's classes in the
// order of the parse, which is the order the walk meets them in, and tells which of them a file
// sees: those of the file itself and of the files it includes outside every scope.
#include <string>
#include <unordered_map>
#include <vector>

namespace tsq {

class TengShaderPart;
class TengShaderPartClass;

class TengClassIndex {
public:
  // A class that stands directly in a file, under its name.
  void Add(const std::string& aName, TengShaderPartClass* aClass);
  // The classes of that name, in the order of the parse; nil when there are none.
  const std::vector<TengShaderPartClass*>* Find(const std::string& aName) const;
  void Clear() { byName_.clear(); }

  // Whether a class of the index is met by a search through the shader file aFile: it stands in
  // aFile or in a file included there, outside every scope, at any depth of such includes.
  static bool SeenFrom(const TengShaderPart& aClass, const TengShaderPart& aFile);

private:
  std::unordered_map<std::string, std::vector<TengShaderPartClass*>> byName_;
};

}  // namespace tsq
