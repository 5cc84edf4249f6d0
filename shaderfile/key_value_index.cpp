#include "shaderfile/key_value_index.h"

#include <functional>

#include "shaderfile/key_value_parts.h"
#include "shaderfile/shader_file.h"

namespace tsq {

bool TengKeyValueIndex::Entered(const TengShaderPart* aPart) {
  return dynamic_cast<const TengShaderPartScope*>(aPart) == nullptr ||
         dynamic_cast<const TengShaderFile*>(aPart) != nullptr;
}

void TengKeyValueIndex::Add(TengShaderPartKeyValuePair* aPart) {
  for (const TengShaderPart* container = aPart->Parent(); container != nullptr; container = container->Parent()) {
    parts_[TKey{container, aPart->Name}].push_back(aPart);
    if (!Entered(container)) break;
  }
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
