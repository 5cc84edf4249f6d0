#include "shaderfile/class_index.h"

#include "shaderfile/class_part.h"
#include "shaderfile/include_part.h"
#include "shaderfile/shader_file.h"

namespace tsq {

void TengClassIndex::Add(TengShaderPartClass* aClass) { byName_[aClass->Name].push_back(aClass); }

const std::vector<TengShaderPartClass*>* TengClassIndex::Find(const std::string& aName) const {
  auto it = byName_.find(aName);
  return it == byName_.end() ? nullptr : &it->second;
}

bool TengClassIndex::SeenFrom(const TengShaderPartClass& aClass, const TengShaderFile& aFile) {
  const TengShaderPart* file = aClass.Parent();
  while (file != &aFile) {
    // Up through an $INCLUDE that stands directly in its file; a scope around it hides it.
    const TengShaderPart* include = file->Parent();
    if (include == nullptr || dynamic_cast<const TengShaderPartInclude*>(include) == nullptr) return false;
    file = include->Parent();
    if (file == nullptr || dynamic_cast<const TengShaderFile*>(file) == nullptr) return false;
  }
  return true;
}

}  // namespace tsq
