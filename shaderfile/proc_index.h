#pragma once
// The procedures that the calls of one generation run find, by name. A $CALL looks for its
// procedure from the generator being generated: its children, the branches its conditions take,
// its parent classes and the files it includes. Walked for every call, that cost the parts of
// the generator each time, the square over a generator of many calls. Nothing a walk looks at
// changes during a run (the property values are set before it), so one walk at the first call
// serves every call of the run with the same procedures, in the order the walk meets them.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "shaderfile/search_walker.h"

namespace tsq {

class TengShaderGenerator;

class TengProcIndex {
public:
  // Walks generator as a $CALL's search does.
  explicit TengProcIndex(TengShaderGenerator* generator);

  // The procedures of name, in the order the walk met them; empty when there are none.
  const TengSearchResults& Find(const std::string& name) const;
  // The parts that the walk visited and tested.
  int64_t WalkSteps() const { return walkSteps_; }

private:
  std::unordered_map<std::string, TengSearchResults> byName_;
  int64_t walkSteps_ = 0;
};

}  // namespace tsq
