#pragma once
// The base of the settings forms of generators with one source: that source (slot 0), chosen
// with the item picker.
#include "ui/generator_settings_form.h"

namespace tsq {

class TEdit;

class TSingleSourceItemSettingsForm : public TGeneratorSettingsForm {
public:
  explicit TSingleSourceItemSettingsForm(TComponent* owner) : TGeneratorSettingsForm(owner) {}

  void UpdateControls() override;
  void SourceBtClick(TComponent* sender);

  TEdit& SourceEd() const { return *sourceEd_; }

  // Where the controls of the generators' own forms begin.
  static constexpr int ContentTop = TGeneratorSettingsForm::ContentTop + 48;

  static void BuildLayout(TSingleSourceItemSettingsForm& form);

private:
  TEdit* sourceEd_ = nullptr;  // owned by the form
};

extern TSingleSourceItemSettingsForm* SingleSourceItemSettingsForm;

}  // namespace tsq
