#pragma once
// What a stage of a custom shader item asks of the item that holds it: ids for the parts that the
// item's jobs find again, new code generated before the next link, a relink, and the uniforms set
// again. The stage only observes its holder, which outlives it.
#include <cstdint>

namespace tsq {

class ICustomShaderStageOwner {
public:
  virtual ~ICustomShaderStageOwner() = default;
  // An id unique within the item, for a uniform of the stage.
  virtual uint64_t NextId() = 0;
  // The item's code job runs before the program is linked again.
  virtual void RequestCode() = 0;
  virtual void InvalidateProgram() = 0;
  virtual void InvalidateUniforms() = 0;
};

}  // namespace tsq
