/*
 * Adds three float track bars to the filter form and ties them to a hue and saturation filter.
 * UpdateControls copies the filter's values into the bars, and HueTBChange writes a moved bar's
 * value back. The bar's tag, given in BuildLayout, decides which property is written.
 */
#include "ui/hue_sat_filter_settings_form.h"

#include "items/hue_saturation_filter.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

THueSatFilterSettingsForm* HueSatFilterSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<THueSatFilterSettingsForm> kLayout(&THueSatFilterSettingsForm::BuildLayout);

}  // namespace

void THueSatFilterSettingsForm::BuildLayout(THueSatFilterSettingsForm& form) {
  TFilterSettingsForm::BuildLayout(form);
  form.SetName("HueSatFilterSettingsForm");
  form.SetCaption("HueSatFilterSettingsForm");
  const THandler onChange = Bind(form, &THueSatFilterSettingsForm::HueTBChange);
  int top = TFilterSettingsForm::ContentTop;
  // The number before top is the tag that HueTBChange switches on, and the two after it are the
  // range: hue runs from 0 to 1, saturation from 0 to 10.
  form.hueTB_ = PlaceFloatTrackBar(form, &form, "HueTB", "HueLab", "Hue:", 0, top, 0, 1, onChange);
  top += kRowHeight;
  form.saturationTB_ =
      PlaceFloatTrackBar(form, &form, "SaturationTB", "SaturationLab", "Saturation:", 1, top, 0, 10, onChange);
  top += kRowHeight;
  form.valueTB_ = PlaceFloatTrackBar(form, &form, "ValueTB", "ValueLab", "Value:", 2, top, 0, 2, onChange);
  top += kRowHeight;
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void THueSatFilterSettingsForm::UpdateControls() {
  TFilterSettingsForm::UpdateControls();
  auto* filter = dynamic_cast<THueSaturationFilter*>(Item());
  if (filter == nullptr) return;
  hueTB_->SetValue(filter->Hue());
  saturationTB_->SetValue(filter->Saturation());
  valueTB_->SetValue(filter->Value());
}

void THueSatFilterSettingsForm::HueTBChange(TComponent* sender) {
  auto* filter = dynamic_cast<THueSaturationFilter*>(Item());
  auto* bar = dynamic_cast<TExtFloatTrackBar*>(sender);
  if (filter == nullptr || bar == nullptr) return;
  const auto value = static_cast<float>(bar->Value());
  switch (bar->Tag()) {
    case 0: filter->SetHue(value); break;
    case 1: filter->SetSaturation(value); break;
    case 2: filter->SetValue(value); break;
    default: return;
  }
  // Reads the values back so that the bars show what the filter holds now. Setting a bar from the
  // program fires no OnChange, so this does not lead back here.
  UpdateControls();
}

}  // namespace tsq
