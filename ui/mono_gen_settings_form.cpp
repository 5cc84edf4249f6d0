/*
 * Lays out and runs the form for a monochrome generator's weights: four track bars told apart by
 * Tag, and a check box for alpha. The handlers write the changed value to the generator, then
 * UpdateControls loads all the controls from it, so the generator stays the one place that holds
 * the settings.
 */
#include "ui/mono_gen_settings_form.h"

#include "items/monochromatic_generator.h"
#include "kit/check_box.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TMonoGenSettingsForm* MonoGenSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TMonoGenSettingsForm> kLayout(&TMonoGenSettingsForm::BuildLayout);

// In Tag order. The labels keep the captions they were laid out with: their own names.
constexpr const char* kBarNames[] = {"RedTB", "GreenTB", "BlueTB", "AlphaTB"};
// Must run parallel to kBarNames: BuildLayout takes both entries by the same tag.
constexpr const char* kLabelNames[] = {"RedLab", "GreenLab", "BlueLab", "AlphaLab"};

}  // namespace

void TMonoGenSettingsForm::BuildLayout(TMonoGenSettingsForm& form) {
  TSingleSourceItemSettingsForm::BuildLayout(form);
  form.SetName("MonoGenSettingsForm");
  form.SetCaption("MonoGenSettingsForm");
  const THandler onChange = Bind(form, &TMonoGenSettingsForm::RedTBChange);
  int top = TSingleSourceItemSettingsForm::ContentTop;
  for (int tag = 0; tag < 4; ++tag) {
    // The tag is both the slot in bars_ and what RedTBChange switches on; each weight runs from 0
    // to 1.
    form.bars_[tag] = PlaceFloatTrackBar(form, &form, kBarNames[tag], kLabelNames[tag], kLabelNames[tag], tag, top, 0,
                                         1, onChange);
    top += kRowHeight;
  }
  form.hasAlphaCB_ = PlaceCheckBox(form, &form, "HasAlphaCB", "Has Alpha Channel", kMargin, top,
                                   kFormWidth - 2 * kMargin, Bind(form, &TMonoGenSettingsForm::HasAlphaCBChange));
  top += kLineHeight;
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void TMonoGenSettingsForm::UpdateControls() {
  TSingleSourceItemSettingsForm::UpdateControls();
  // The form can be updated with no item set; the bars and the box then keep their last state.
  if (Item() == nullptr) return;
  auto& generator = ItemAs<TMonochromaticGenerator>();
  // The alpha weight scales the alpha written, so it counts only while alpha is on.
  bars_[3]->SetEnabled(generator.AlphaEnabled());
  hasAlphaCB_->SetChecked(generator.AlphaEnabled());
  hasAlphaCB_->SetEnabled(generator.SourceHasAlpha());
  // Listed in Tag order, since the loop pairs each weight with the bar of the same index.
  const float weights[] = {generator.Red(), generator.Green(), generator.Blue(), generator.Alpha()};
  for (int tag = 0; tag < 4; ++tag) bars_[tag]->SetValue(weights[tag]);
}

void TMonoGenSettingsForm::RedTBChange(TComponent* sender) {
  auto& generator = ItemAs<TMonochromaticGenerator>();
  auto* bar = dynamic_cast<TExtFloatTrackBar*>(sender);
  if (bar == nullptr) return;
  const auto value = static_cast<float>(bar->Value());
  switch (bar->Tag()) {
    case 0: generator.SetRed(value); break;
    case 1: generator.SetGreen(value); break;
    case 2: generator.SetBlue(value); break;
    case 3: generator.SetAlpha(value); break;
    // An unknown Tag has set nothing, so the refresh is skipped too.
    default: return;
  }
  UpdateControls();
}

// Takes the state from the box itself, so the sender is not needed.
void TMonoGenSettingsForm::HasAlphaCBChange(TComponent*) {
  auto& generator = ItemAs<TMonochromaticGenerator>();
  generator.SetAlphaEnabled(hasAlphaCB_->Checked());
  UpdateControls();
}

}  // namespace tsq
