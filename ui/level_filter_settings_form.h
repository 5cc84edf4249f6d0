#pragma once
// The settings form of the level filter: the input range Low .. High with its middle, and the
// output range. The middle's label shows where the middle lies between Low and High, as a
// fraction 0 .. 1.
#include "ui/filter_settings_form.h"

namespace tsq {

class TExtFloatTrackBar;
class TLabel;

class TLevelFilterSettingsForm : public TFilterSettingsForm {
public:
  explicit TLevelFilterSettingsForm(TComponent* owner) : TFilterSettingsForm(owner) {}

  // The bars show what the filter accepted: its setters keep the bounds in order.
  void UpdateControls() override;
  // Tag 0: low, 1: middle, 2: high, 3: output min, 4: output max.
  void LowTBChange(TComponent* sender);

  TExtFloatTrackBar& LowTB() const { return *bars_[0]; }
  TExtFloatTrackBar& MiddleTB() const { return *bars_[1]; }
  TExtFloatTrackBar& HighTB() const { return *bars_[2]; }
  TExtFloatTrackBar& OutputMinTB() const { return *bars_[3]; }
  TExtFloatTrackBar& OutputMaxTB() const { return *bars_[4]; }
  TLabel& MiddleLab() const { return *middleLab_; }

  static void BuildLayout(TLevelFilterSettingsForm& form);

private:
  TExtFloatTrackBar* bars_[5] = {};  // owned by the form, in Tag order
  TLabel* middleLab_ = nullptr;
};

extern TLevelFilterSettingsForm* LevelFilterSettingsForm;

}  // namespace tsq
