#include "shaderfile/key_value_index.h"

#include <functional>


namespace tsq {

void TengKeyValueIndex::Add(const TengShaderPart* aContainer, const std::string& aName,
                            TengShaderPartKeyValuePair* aPart) {
  parts_[TKey{aContainer, aName}].push_back(aPart);
}

const TengKeyValueIndex::TParts* TengKeyValueIndex::Find(const TengShaderPart* aContainer,
                                                          const std::string& aName) const {
  auto it = parts_.find(TKey{aContainer, aName});
  return it == parts_.end() ? nullptr : &it->second;
}

size_t TengKeyValueIndex::THash::operator()(const TKey& aKey) const {
  return std::hash<const void*>()(aKey.Container) ^ (std::hash<std::string>()(aKey.Name) * 31);
}

}  // namespace tsq
