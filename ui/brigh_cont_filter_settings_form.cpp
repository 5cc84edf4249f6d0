/*
 * Edits the brightness and contrast of a TBrightnessContrastFilter with two track bars.
 * UpdateControls loads both from the filter. Both bars report to one handler, which picks the
 * setter by the bar's Tag and then reloads the form from the filter.
 */
#include "ui/brigh_cont_filter_settings_form.h"

#include "items/brightness_contrast_filter.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TBrighContFilterSettingsForm* BrighContFilterSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TBrighContFilterSettingsForm> kLayout(&TBrighContFilterSettingsForm::BuildLayout);

}  // namespace

void TBrighContFilterSettingsForm::BuildLayout(TBrighContFilterSettingsForm& form) {
  TFilterSettingsForm::BuildLayout(form);
  form.SetName("BrighContFilterSettingsForm");
  form.SetCaption("BrighContFilterSettingsForm");
  // Shared by both bars, so the Tags 0 and 1 passed below must match the switch in
  // ContrastTBChange.
  const THandler onChange = Bind(form, &TBrighContFilterSettingsForm::ContrastTBChange);
  int top = TFilterSettingsForm::ContentTop;
  form.brightnessTB_ =
      PlaceFloatTrackBar(form, &form, "BrightnessTB", "BrightnessLab", "Brightness:", 0, top, -1, 1, onChange);
  top += kRowHeight;
  // The range is not symmetric: contrast runs from -2 to 0.5, while brightness runs from -1 to 1.
  form.contrastTB_ =
      PlaceFloatTrackBar(form, &form, "ContrastTB", "ContrastLab", "Contrast:", 1, top, -2, 0.5, onChange);
  top += kRowHeight;
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void TBrighContFilterSettingsForm::UpdateControls() {
  TFilterSettingsForm::UpdateControls();
  // Without an item there is no filter to read, and the bars keep their last values.
  if (Item() == nullptr) return;
  auto& filter = ItemAs<TBrightnessContrastFilter>();
  brightnessTB_->SetValue(filter.Brightness());
  contrastTB_->SetValue(filter.Contrast());
}

void TBrighContFilterSettingsForm::ContrastTBChange(TComponent* sender) {
  auto& filter = ItemAs<TBrightnessContrastFilter>();
  auto* bar = dynamic_cast<TExtFloatTrackBar*>(sender);
  if (bar == nullptr) return;
  const auto value = static_cast<float>(bar->Value());
  switch (bar->Tag()) {
    case 0: filter.SetBrightness(value); break;
    case 1: filter.SetContrast(value); break;
    // An unknown Tag leaves the filter untouched and skips the refresh.
    default: return;
  }
  UpdateControls();
}

}  // namespace tsq
