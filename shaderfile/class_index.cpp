#include "shaderfile/class_index.h"

#include "shaderfile/part_class.h"
#include "shaderfile/shader_part.h"

namespace tsq {

void TengClassIndex::Add(const std::string& aName, TengShaderPartClass* aClass) { byName_[aName].push_back(aClass); }

const std::vector<TengShaderPartClass*>* TengClassIndex::Find(const std::string& aName) const {
  auto it = byName_.find(aName);
  return it == byName_.end() ? nullptr : &it->second;
}

bool TengClassIndex::SeenFrom(const TengShaderPart& aClass, const TengShaderPart& aFile) {
  const TengShaderPart* file = aClass.Parent();
  while (file != &aFile) {
    // Up through an $INCLUDE that stands directly in its file; a scope around it hides it.
    const TengShaderPart* include = file->Parent();
    if (!PartClassOf<TengShaderPartInclude>().IsInstance(include)) return false;
    file = include->Parent();
    if (!PartClassOf<TengShaderFile>().IsInstance(file)) return false;
  }
  return true;
}

}  // namespace tsq
