/*
 * Hashes container and name together to reach a list of parts; Add appends without looking for
 * duplicates.
 */
#include "shaderfile/key_value_index.h"

#include <functional>


namespace tsq {

void TengKeyValueIndex::Add(const TengShaderPart* container, const std::string& name,
                            TengShaderPartKeyValuePair* part) {
  parts_[TKey{container, name}].push_back(part);
}

const TengKeyValueIndex::TParts* TengKeyValueIndex::Find(const TengShaderPart* container,
                                                          const std::string& name) const {
  // Looking up with find leaves no empty list behind for an unknown name, so null keeps meaning
  // that no part was added.
  auto it = parts_.find(TKey{container, name});
  return it == parts_.end() ? nullptr : &it->second;
}

size_t TengKeyValueIndex::THash::operator()(const TKey& key) const {
  return std::hash<const void*>()(key.Container) ^ (std::hash<std::string>()(key.Name) * 31);
}

}  // namespace tsq
