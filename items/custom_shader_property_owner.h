#pragma once
// What a class property asks of the custom shader stage that holds it: a new value generates the
// stage's code again. The property only observes its stage, which outlives it.
namespace tsq {

class ICustomShaderPropertyOwner {
public:
  virtual ~ICustomShaderPropertyOwner() = default;
  virtual void GenerateCode() = 0;
};

}  // namespace tsq
