#include "shaderfile/class_index.h"

#include "shaderfile/part_class.h"
#include "shaderfile/shader_part.h"

namespace tsq {

void TengClassIndex::Add(const std::string& name, TengShaderPartClass* classPart) { byName_[name].push_back(classPart); }

const std::vector<TengShaderPartClass*>* TengClassIndex::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

bool TengClassIndex::SeenFrom(const TengShaderPart& classPart, const TengShaderPart& searchedFile) {
  const TengShaderPart* file = classPart.Parent();
  while (file != &searchedFile) {
    // Up through an $INCLUDE that stands directly in its file; a scope around it hides it.
    const TengShaderPart* include = file->Parent();
    if (!PartClassOf<TengShaderPartInclude>().IsInstance(include)) return false;
    file = include->Parent();
    if (!PartClassOf<TengShaderFile>().IsInstance(file)) return false;
  }
  return true;
}

}  // namespace tsq
