/*
 * Keeps three atomic values that ApplyUniforms sends to the program together as "uHsv". The
 * setters leave the comparison and the storing to SetFloatSetting, so a change ends in a uniforms
 * job and the program is not rebuilt.
 */
#include "items/hue_saturation_filter.h"

#include "foundation/mcf_section.h"
#include "items/uniform_value.h"

namespace tsq {

void THueSaturationFilter::SetHue(float value) { SetFloatSetting(hue_, value); }
void THueSaturationFilter::SetSaturation(float value) { SetFloatSetting(saturation_, value); }
void THueSaturationFilter::SetValue(float value) { SetFloatSetting(value_, value); }

std::string THueSaturationFilter::GetDescription() const { return "HueSaturation; " + TFilterItem::GetDescription(); }

void THueSaturationFilter::SaveSettings(TutlMCFSection& section) {
  TFilterItem::SaveSettings(section);
  section.SetFloat("Hue", Hue());
  section.SetFloat("Saturation", Saturation());
  section.SetFloat("Value", Value());
}

void THueSaturationFilter::LoadSettings(TutlMCFSection& section) {
  // One bracket spans the base's load and the three setters, which open their own when a value
  // changes.
  WithUpdate(TItemProperties(), [&] {
    TFilterItem::LoadSettings(section);
    // The current value is the default, so a section without the key changes nothing.
    SetHue(static_cast<float>(section.GetFloat("Hue", Hue())));
    SetSaturation(static_cast<float>(section.GetFloat("Saturation", Saturation())));
    SetValue(static_cast<float>(section.GetFloat("Value", Value())));
  });
}

void THueSaturationFilter::ApplyUniforms() {
  TFilterItem::ApplyUniforms();
  if (TShader* shader = Shader())
    shader->Uniform3f("uHsv", UniformValue(Hue(), 0), UniformValue(Saturation(), 1), UniformValue(Value(), 1));
}

}  // namespace tsq
