#include "items/monochromatic_generator.h"

#include "foundation/mcf_section.h"
#include "gl/format_descriptor.h"
#include "items/uniform_value.h"
#include "shaderfile/shader_generator.h"

namespace tsq {
namespace {

// Written by every save: the "Alpha" weight beside it weighs the alpha written with alpha
// switched on. Projects stored before (without it) added that weight times the source's alpha to
// the luminance and passed the alpha through unweighted: there the weight loads as 1, which
// gives the alpha they showed, and their luminance leaves the alpha out as it should.
constexpr const char* kAlphaWeightsAlphaKey = "AlphaWeightsAlpha";

}  // namespace

void TMonochromaticGenerator::SetRed(float value) { SetUniformSetting(red_, value); }
void TMonochromaticGenerator::SetGreen(float value) { SetUniformSetting(green_, value); }
void TMonochromaticGenerator::SetBlue(float value) { SetUniformSetting(blue_, value); }
void TMonochromaticGenerator::SetAlpha(float value) { SetUniformSetting(alpha_, value); }

void TMonochromaticGenerator::SetAlphaEnabled(bool enabled) {
  const bool value = enabled && sourceHasAlpha_;
  if (value == AlphaEnabled()) return;
  WithUpdate(TItemProperties(), [&] {
    alphaEnabled_.store(value);
    UpdateOutputFormat();
  });
}

void TMonochromaticGenerator::UpdateOutputFormat() {
  InvalidateShader();
  SetFormat(AlphaEnabled() ? tfLuminance8Alpha8ub2 : tfLuminance8ub1);
}

std::string TMonochromaticGenerator::GetDescription() const {
  return "Monochromatic; " + TGeneratorItem::GetDescription();
}

void TMonochromaticGenerator::SetSource(int32_t index, TItem2D* item) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::SetSource(index, item);
    TItem2D* source = GetSource(0);
    storedAlpha_.SourceSet(source);
    if (!source) return;
    SetSize(source->GetWidth(), source->GetHeight());
    AdoptAlpha(*source, true);
  });
}

void TMonochromaticGenerator::AdoptAlpha(const TItem2D& source, bool newSource) {
  const bool wasKnown = sourceFormatKnown_;
  sourceFormatKnown_ = source.GetFormat() != tfEmpty;
  sourceHasAlpha_ = TglBitmapFormatDescriptor::GetByFormat(source.GetFormat()).HasAlpha();
  bool wanted = AlphaEnabled();
  if (auto stored = storedAlpha_.TakeFor(source, sourceFormatKnown_)) {
    wanted = *stored;
  } else if (newSource || !wasKnown) {
    wanted = sourceHasAlpha_;
  }
  alphaEnabled_.store(wanted && sourceHasAlpha_);
  UpdateOutputFormat();
}

void TMonochromaticGenerator::SourcesChanged(TItemProperties properties) {
  WithUpdate(TItemProperties(), [&] {
    TItem2D* source = GetSource(0);
    if (source && properties.Contains(ipFormat)) AdoptAlpha(*source, false);
    if (source && properties.Contains(ipSize)) SetSize(source->GetWidth(), source->GetHeight());
    if (properties.Contains(ipContent)) Invalidate();
    TGeneratorItem::SourcesChanged(properties);
  });
}

bool TMonochromaticGenerator::CanFinishUpdate() {
  storedAlpha_.LoadFinished();
  return TGeneratorItem::CanFinishUpdate();
}

void TMonochromaticGenerator::SaveSettings(TutlMCFSection& section) {
  TGeneratorItem::SaveSettings(section);
  section.SetFloat("Red", Red());
  section.SetFloat("Green", Green());
  section.SetFloat("Blue", Blue());
  section.SetFloat("Alpha", Alpha());
  section.SetBool("AlphaEnabled", storedAlpha_.Waiting().value_or(AlphaEnabled()));
  section.SetBool(kAlphaWeightsAlphaKey, true);
}

void TMonochromaticGenerator::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TGeneratorItem::LoadSettings(section);
    SetRed(static_cast<float>(section.GetFloat("Red", Red())));
    SetGreen(static_cast<float>(section.GetFloat("Green", Green())));
    SetBlue(static_cast<float>(section.GetFloat("Blue", Blue())));
    const bool weighsAlpha = section.GetBool(kAlphaWeightsAlphaKey, false);
    SetAlpha(weighsAlpha ? static_cast<float>(section.GetFloat("Alpha", Alpha())) : 1.0f);
    const bool stored = section.GetBool("AlphaEnabled", AlphaEnabled());
    SetAlphaEnabled(stored);
    // Without a source whose format is known the switch could not go on: it waits for the
    // source that this load sets, or for the current one's format.
    storedAlpha_.Keep(stored, GetSource(0), sourceFormatKnown_);
  });
}

void TMonochromaticGenerator::ApplyShaderProperties(TengShaderGenerator& generator) {
  generator.SetProperty("HasAlpha", TengVariant(AlphaEnabled()));
}

void TMonochromaticGenerator::ApplyUniforms() {
  TGeneratorItem::ApplyUniforms();
  if (TShader* shader = Shader())
    shader->Uniform4f("uColorWeight", UniformValue(Red(), 0), UniformValue(Green(), 0), UniformValue(Blue(), 0),
                      UniformValue(Alpha(), 0));
}

}  // namespace tsq
