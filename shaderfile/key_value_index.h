#pragma once
// The properties and statics of one load by the container whose search meets them. A search by
// name climbs from a part to its file and looks, at every container on the way, at the children
// it may enter (no scope, but included files); asked for every call argument, $ECHO and
// expression, those walks cost the parts of a class or file each time, the square over a load of
// many such parts. The index holds, for each container, the key-value parts of each name that
// such a look meets, in the order it meets them, which is the order of the parse.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tsq {

class TengShaderPart;
class TengShaderPartKeyValuePair;

class TengKeyValueIndex {
public:
  using TParts = std::vector<TengShaderPartKeyValuePair*>;

  // part of name, met by a look at container's children; added while it parses, so that each
  // list keeps the order of the parse.
  void Add(const TengShaderPart* container, const std::string& name, TengShaderPartKeyValuePair* part);
  // The parts of name that a look at container's children meets, in order; nil when none.
  const TParts* Find(const TengShaderPart* container, const std::string& name) const;
  void Clear() { parts_.clear(); }

private:
  struct TKey {
    const TengShaderPart* Container;
    std::string Name;
    bool operator==(const TKey& other) const = default;
  };
  struct THash {
    size_t operator()(const TKey& key) const;
  };
  std::unordered_map<TKey, TParts, THash> parts_;
};

}  // namespace tsq
