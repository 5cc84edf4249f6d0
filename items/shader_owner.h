#pragma once
// What a program built by the item shader loader asks of the object that owns it: the values of
// its shader-file properties before each stage is generated, and its uniforms once the program is
// linked and bound. The owner's lifetime is its own; the program only observes it.
#include <string>

namespace tsq {

class TengShaderGenerator;

class IShaderOwner {
public:
  static constexpr const char* kGuid = "{1088ECD4-6487-4098-9F76-DC998976C264}";

  virtual ~IShaderOwner() = default;
  virtual void ApplyShaderProperties(TengShaderGenerator& generator) = 0;
  // The program is bound while this is called.
  virtual void ApplyUniforms() = 0;
};

}  // namespace tsq
