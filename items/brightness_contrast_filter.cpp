/*
 * Keeps two float settings in step with the project section they are saved in and with the
 * uniforms of the item's program, each time next to what the base filter does.
 */
#include "items/brightness_contrast_filter.h"

#include "foundation/mcf_section.h"
#include "items/uniform_value.h"

namespace tsq {

void TBrightnessContrastFilter::SetBrightness(float value) { SetFloatSetting(brightness_, value); }
void TBrightnessContrastFilter::SetContrast(float value) { SetFloatSetting(contrast_, value); }

std::string TBrightnessContrastFilter::GetDescription() const { return "BrighCont; " + TFilterItem::GetDescription(); }

void TBrightnessContrastFilter::SaveSettings(TutlMCFSection& section) {
  TFilterItem::SaveSettings(section);
  section.SetFloat("Brightness", Brightness());
  section.SetFloat("Contrast", Contrast());
}

void TBrightnessContrastFilter::LoadSettings(TutlMCFSection& section) {
  // One bracket spans the inherited load and both setters, so their changes close as a single
  // update. The current value is passed as each key's fallback.
  WithUpdate(TItemProperties(), [&] {
    TFilterItem::LoadSettings(section);
    SetBrightness(static_cast<float>(section.GetFloat("Brightness", Brightness())));
    SetContrast(static_cast<float>(section.GetFloat("Contrast", Contrast())));
  });
}

void TBrightnessContrastFilter::ApplyUniforms() {
  TFilterItem::ApplyUniforms();
  if (TShader* shader = Shader()) {
    shader->Uniform1f("uBrightness", UniformValue(Brightness(), 0));
    shader->Uniform1f("uContrast", UniformValue(Contrast(), 0));
  }
}

}  // namespace tsq
