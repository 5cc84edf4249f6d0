#pragma once
// The settings form of the hue and saturation filter: hue, saturation and value. Bound to a
// filter of another class it shows the filter's common settings and leaves its own bars alone.
#include "ui/filter_settings_form.h"

namespace tsq {

class TExtFloatTrackBar;

class THueSatFilterSettingsForm : public TFilterSettingsForm {
public:
  explicit THueSatFilterSettingsForm(TComponent* owner) : TFilterSettingsForm(owner) {}

  void UpdateControls() override;
  // Tag 0: hue, 1: saturation, 2: value.
  void HueTBChange(TComponent* sender);

  TExtFloatTrackBar& HueTB() const { return *hueTB_; }
  TExtFloatTrackBar& SaturationTB() const { return *saturationTB_; }
  TExtFloatTrackBar& ValueTB() const { return *valueTB_; }

  static void BuildLayout(THueSatFilterSettingsForm& form);

private:
  TExtFloatTrackBar* hueTB_ = nullptr;  // owned by the form, as are the others
  TExtFloatTrackBar* saturationTB_ = nullptr;
  TExtFloatTrackBar* valueTB_ = nullptr;
};

extern THueSatFilterSettingsForm* HueSatFilterSettingsForm;

}  // namespace tsq
