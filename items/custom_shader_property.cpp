/*
 * Holds one named value and passes each new one to the class part, then to the stage's code
 * generation, then to the listener; loading from settings changes the value without any of the
 * three.
 */
#include "items/custom_shader_property.h"

#include "foundation/mcf_section.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

TCustomShaderProperty::TCustomShaderProperty(const std::string& name, ICustomShaderPropertyOwner& stage,
                                             TengShaderGenerator* classPart)
    : stage_(stage), classPart_(classPart), name_(name) {
  if (classPart_) classPart_->GetProperty(name_, value_);
}

void TCustomShaderProperty::SetValue(const TengVariant& value) {
  if (value == value_) return;
  value_ = value;
  // The part must hold the value before GenerateCode runs, as that applies the part's property
  // map.
  if (classPart_) classPart_->SetProperty(name_, value_);
  stage_.GenerateCode();
  DoChange();
}

void TCustomShaderProperty::DoChange() {
  if (OnChange) OnChange(*this);
}

void TCustomShaderProperty::SaveSettings(TutlMCFSection& section) const {
  section.SetString("Name", name_);
  section.SetString("Value", value_.AsString());
}

void TCustomShaderProperty::LoadSettings(TutlMCFSection& section) {
  name_ = section.GetString("Name", name_);
  value_ = TengVariant(section.GetString("Value", value_.AsString()));
}

}  // namespace tsq
