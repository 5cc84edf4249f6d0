#pragma once
// What a user uniform asks of the custom shader stage that holds it: a new name or value renews
// the stage's error text and sets the uniforms again. The uniform only observes its stage, which
// outlives it.
namespace tsq {

class ICustomShaderUniformOwner {
public:
  virtual ~ICustomShaderUniformOwner() = default;
  virtual void UniformChanged() = 0;
};

}  // namespace tsq
