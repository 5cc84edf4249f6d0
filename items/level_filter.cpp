/*
 * Keeps the input and output bounds of a level mapping and hands them to the shader. A setter
 * first corrects its argument against the opposite bound; a changed Low or High then goes through
 * SetBound, which moves the middle along. The values are atomics, since ApplyUniforms reads them
 * on the render thread while a setter may store new ones.
 */
#include "items/level_filter.h"

#include "foundation/mcf_section.h"
#include "items/uniform_value.h"

namespace tsq {

// Every bound is computed in double and only then stored as a float, so that 1 - 0.001 is the
// float nearest to 0.999.

void TLevelFilter::SetLow(float level) {
  double value = level;
  // Equality counts as crossing too, since MiddlePlace divides by High - Low: with High at 1,
  // SetLow(1) and SetLow(5) both arrive at 0.999.
  if (value >= High()) value = double{High()} - kGap;
  SetBound(low_, static_cast<float>(value));
}

void TLevelFilter::SetHigh(float level) {
  double value = level;
  if (value <= Low()) value = double{Low()} + kGap;
  SetBound(high_, static_cast<float>(value));
}

double TLevelFilter::MiddlePlace() const {
  return (double{Middle()} - Low()) / (double{High()} - Low());
}

void TLevelFilter::SetBound(std::atomic<float>& bound, float level) {
  if (level == bound.load()) return;
  WithUpdate(ipSettings, [&] {
    // The place must be taken before the store, while both old bounds still stand. From 0, 0.5 and
    // 1, SetHigh(3) finds place 0.5 and moves the middle to 1.5.
    const double place = MiddlePlace();
    bound.store(level);
    InvalidateUniforms();
    SetMiddle(static_cast<float>(place * (double{High()} - Low()) + Low()));
  });
}

void TLevelFilter::SetMiddle(float level) {
  float value = level;
  if (value < Low()) value = Low();
  if (value > High()) value = High();
  SetFloatSetting(middle_, value);
}

void TLevelFilter::SetOutputMin(float level) {
  double value = level;
  // Unlike Low and High, the two output bounds may be equal: with OutputMax at 1, a level of 1
  // passes unchanged and 1.5 becomes 0.999.
  if (value > OutputMax()) value = double{OutputMax()} - kGap;
  SetFloatSetting(outputMin_, static_cast<float>(value));
}

void TLevelFilter::SetOutputMax(float level) {
  double value = level;
  if (value < OutputMin()) value = double{OutputMin()} + kGap;
  SetFloatSetting(outputMax_, static_cast<float>(value));
}

std::string TLevelFilter::GetDescription() const { return "Level; " + TFilterItem::GetDescription(); }

void TLevelFilter::SaveSettings(TutlMCFSection& section) {
  TFilterItem::SaveSettings(section);
  section.SetFloat("Low", Low());
  section.SetFloat("Middle", Middle());
  section.SetFloat("High", High());
  section.SetFloat("OutputMin", OutputMin());
  section.SetFloat("OutputMax", OutputMax());
}

void TLevelFilter::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TFilterItem::LoadSettings(section);
    SetLow(static_cast<float>(section.GetFloat("Low", Low())));
    SetHigh(static_cast<float>(section.GetFloat("High", High())));
    SetMiddle(static_cast<float>(section.GetFloat("Middle", Middle())));
    SetOutputMin(static_cast<float>(section.GetFloat("OutputMin", OutputMin())));
    SetOutputMax(static_cast<float>(section.GetFloat("OutputMax", OutputMax())));
  });
}

void TLevelFilter::ApplyUniforms() {
  TFilterItem::ApplyUniforms();
  TShader* shader = Shader();
  if (!shader) return;
  shader->Uniform3f("uInput", UniformValue(Low(), 0), UniformValue(Middle(), 0.5f), UniformValue(High(), 1));
  shader->Uniform2f("uOutput", UniformValue(OutputMin(), 0), UniformValue(OutputMax(), 1));
}

}  // namespace tsq
