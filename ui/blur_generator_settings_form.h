#pragma once
// The settings form of the blur generator: the kernel, its reach, step and value exponent, and
// the variance, which only the Gaussian kernel has.
#include "ui/single_source_item_settings_form.h"

namespace tsq {

class TComboBox;
class TExtFloatTrackBar;

class TBlurGeneratorSettingsForm : public TSingleSourceItemSettingsForm {
public:
  explicit TBlurGeneratorSettingsForm(TComponent* owner) : TSingleSourceItemSettingsForm(owner) {}

  void UpdateControls() override;
  // Tag 0: radius, 1: step size, 2: variance, 3: value exponent.
  void RadiusTBChange(TComponent* sender);
  // A text typed into the box chooses no kernel and changes nothing.
  void BlurTypeCBChange(TComponent* sender);

  TComboBox& BlurTypeCB() const { return *blurTypeCB_; }
  TExtFloatTrackBar& RadiusTB() const { return *bars_[0]; }
  TExtFloatTrackBar& StepSizeTB() const { return *bars_[1]; }
  TExtFloatTrackBar& VarianceTB() const { return *bars_[2]; }
  TExtFloatTrackBar& ValueExpTB() const { return *bars_[3]; }

  static void BuildLayout(TBlurGeneratorSettingsForm& form);

protected:
  void DoCreate() override;

private:
  TComboBox* blurTypeCB_ = nullptr;  // owned by the form, as are the bars
  TExtFloatTrackBar* bars_[4] = {};  // in Tag order
};

extern TBlurGeneratorSettingsForm* BlurGeneratorSettingsForm;

}  // namespace tsq
