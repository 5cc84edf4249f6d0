#include "shaderfile/class_index.h"

#include "shaderfile/class_part.h"

namespace tsq {

void TengClassIndex::Add(TengShaderPartClass* aClass) { byName_[aClass->Name].push_back(aClass); }

void TengClassIndex::Append(const TengClassIndex& aIncluded) {
  for (const auto& [name, classes] : aIncluded.byName_) {
    std::vector<TengShaderPartClass*>& held = byName_[name];
    held.insert(held.end(), classes.begin(), classes.end());
  }
}

const std::vector<TengShaderPartClass*>* TengClassIndex::Find(const std::string& aName) const {
  auto it = byName_.find(aName);
  return it == byName_.end() ? nullptr : &it->second;
}

}  // namespace tsq
