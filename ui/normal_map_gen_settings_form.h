#pragma once
// The settings form of the normal map generator: the mask (slot 1), the strength and whether the
// response is exponential.
#include "ui/single_source_item_settings_form.h"

namespace tsq {

class TCheckBox;
class TEdit;
class TExtFloatTrackBar;

class TNormalMapGenSettingsForm : public TSingleSourceItemSettingsForm {
public:
  explicit TNormalMapGenSettingsForm(TComponent* owner) : TSingleSourceItemSettingsForm(owner) {}

  void UpdateControls() override;
  void MaskBtClick(TComponent* sender);
  void LevelTBChange(TComponent* sender);
  void ExponentialCBChange(TComponent* sender);

  TEdit& MaskEd() const { return *maskEd_; }
  TExtFloatTrackBar& LevelTB() const { return *levelTB_; }
  TCheckBox& ExponentialCB() const { return *exponentialCB_; }

  static void BuildLayout(TNormalMapGenSettingsForm& form);

private:
  TEdit* maskEd_ = nullptr;  // owned by the form, as are the others
  TExtFloatTrackBar* levelTB_ = nullptr;
  TCheckBox* exponentialCB_ = nullptr;
};

extern TNormalMapGenSettingsForm* NormalMapGenSettingsForm;

}  // namespace tsq
