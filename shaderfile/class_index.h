#pragma once
// The classes that a $CLASS standing directly in a file may extend, by name. The parent-class
// search walks from the class up to its file and through everything before it that is no
// scope, the files included there with their own such includes; asked for every class, that
// walk cost the square of the classes of a load. The index holds what the walk meets, each
// name's classes in the order met, and grows with the parse: a class of the file when it is
// read, an included file's index when that file has loaded.
#include <string>
#include <unordered_map>
#include <vector>

namespace tsq {

class TengShaderPartClass;

class TengClassIndex {
public:
  void Add(TengShaderPartClass* aClass);
  // The classes of an included file, after those already held.
  void Append(const TengClassIndex& aIncluded);
  // The classes of that name in the order the search meets them; nil when there are none.
  const std::vector<TengShaderPartClass*>* Find(const std::string& aName) const;
  void Clear() { byName_.clear(); }

private:
  std::unordered_map<std::string, std::vector<TengShaderPartClass*>> byName_;
};

}  // namespace tsq
