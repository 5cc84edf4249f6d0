#pragma once
// The settings form of the monochrome generator: the four channel weights and the alpha switch.
// The switch can be ticked only while the source has alpha; while it is on, the source's alpha
// passes through and the alpha weight plays no part, so its bar is disabled.
#include "ui/single_source_item_settings_form.h"

namespace tsq {

class TCheckBox;
class TExtFloatTrackBar;

class TMonoGenSettingsForm : public TSingleSourceItemSettingsForm {
public:
  explicit TMonoGenSettingsForm(TComponent* owner) : TSingleSourceItemSettingsForm(owner) {}

  void UpdateControls() override;
  // Tag 0: red, 1: green, 2: blue, 3: alpha weight.
  void RedTBChange(TComponent* sender);
  void HasAlphaCBChange(TComponent* sender);

  TExtFloatTrackBar& RedTB() const { return *bars_[0]; }
  TExtFloatTrackBar& GreenTB() const { return *bars_[1]; }
  TExtFloatTrackBar& BlueTB() const { return *bars_[2]; }
  TExtFloatTrackBar& AlphaTB() const { return *bars_[3]; }
  TCheckBox& HasAlphaCB() const { return *hasAlphaCB_; }

  static void BuildLayout(TMonoGenSettingsForm& form);

private:
  TExtFloatTrackBar* bars_[4] = {};  // owned by the form, in Tag order, as is the box
  TCheckBox* hasAlphaCB_ = nullptr;
};

extern TMonoGenSettingsForm* MonoGenSettingsForm;

}  // namespace tsq
