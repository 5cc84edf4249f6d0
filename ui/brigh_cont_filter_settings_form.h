#pragma once
// The settings form of the brightness and contrast filter.
#include "ui/filter_settings_form.h"

namespace tsq {

class TExtFloatTrackBar;

class TBrighContFilterSettingsForm : public TFilterSettingsForm {
public:
  explicit TBrighContFilterSettingsForm(TComponent* owner) : TFilterSettingsForm(owner) {}

  void UpdateControls() override;
  // Tag 0: brightness, 1: contrast.
  void ContrastTBChange(TComponent* sender);

  TExtFloatTrackBar& BrightnessTB() const { return *brightnessTB_; }
  TExtFloatTrackBar& ContrastTB() const { return *contrastTB_; }

  static void BuildLayout(TBrighContFilterSettingsForm& form);

private:
  TExtFloatTrackBar* brightnessTB_ = nullptr;  // owned by the form, as is the other
  TExtFloatTrackBar* contrastTB_ = nullptr;
};

extern TBrighContFilterSettingsForm* BrighContFilterSettingsForm;

}  // namespace tsq
