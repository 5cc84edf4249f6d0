#pragma once
// A class property of a custom shader stage (TCustomShaderItem::TProperty): a $PROPERTY of the
// selected class whose value steers the stage's code generation.
#include <functional>
#include <string>

#include "items/custom_shader_property_owner.h"
#include "shaderfile/variant.h"

namespace tsq {

class TengShaderGenerator;
class TutlMCFSection;

class TCustomShaderProperty {
public:
  // With a class part, the value is that part's current value of the property.
  TCustomShaderProperty(const std::string& name, ICustomShaderPropertyOwner& stage,
                        TengShaderGenerator* classPart);
  TCustomShaderProperty(const TCustomShaderProperty&) = delete;
  TCustomShaderProperty& operator=(const TCustomShaderProperty&) = delete;

  const std::string& Name() const { return name_; }
  const TengVariant& Value() const { return value_; }
  // A new value goes to the class part and regenerates the stage's code.
  void SetValue(const TengVariant& value);

  void SaveSettings(TutlMCFSection& section) const;
  // Name and value as text; nothing goes to a class part.
  void LoadSettings(TutlMCFSection& section);

  std::function<void(TCustomShaderProperty&)> OnChange;

private:
  void DoChange();

  ICustomShaderPropertyOwner& stage_;
  TengShaderGenerator* classPart_;  // not owned; nullptr for a property read from settings
  std::string name_;
  TengVariant value_;
};

}  // namespace tsq
