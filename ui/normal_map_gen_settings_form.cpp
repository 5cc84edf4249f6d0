/*
 * Places the mask, level and exponential controls below those of the single source form and
 * carries their values to and from a normal map generator. UpdateControls copies the generator
 * into the controls; each handler writes one value to the generator and then calls UpdateControls,
 * so the form shows what the generator holds. BuildLayout has to come first, as it sets the
 * control pointers the other methods dereference.
 */
#include "ui/normal_map_gen_settings_form.h"

#include "items/normal_map_generator.h"
#include "kit/check_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TNormalMapGenSettingsForm* NormalMapGenSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TNormalMapGenSettingsForm> kLayout(&TNormalMapGenSettingsForm::BuildLayout);

constexpr int kMaskSlot = 1;

}  // namespace

// top moves down as each row is placed, so a row added here needs its own step before the next
// one; its last value plus a margin becomes the form's height.
void TNormalMapGenSettingsForm::BuildLayout(TNormalMapGenSettingsForm& form) {
  TSingleSourceItemSettingsForm::BuildLayout(form);
  form.SetName("NormalMapGenSettingsForm");
  form.SetCaption("NormalMapGenSettingsForm");
  int top = TSingleSourceItemSettingsForm::ContentTop;
  form.maskEd_ = PlaceSourceRow(form, &form, "MaskEd", "MaskBt", "MaskLab", "Mask:", 0, top,
                                Bind(form, &TNormalMapGenSettingsForm::MaskBtClick))
                     .Edit;
  top += kRowHeight;
  form.levelTB_ = PlaceFloatTrackBar(form, &form, "LevelTB", "LevelLab", "Level:", 0, top, -20, 20,
                                     Bind(form, &TNormalMapGenSettingsForm::LevelTBChange));
  top += kRowHeight;
  form.exponentialCB_ = PlaceCheckBox(form, &form, "ExponentialCB", "Exponential", kMargin, top,
                                      kFormWidth - 2 * kMargin, Bind(form, &TNormalMapGenSettingsForm::ExponentialCBChange));
  top += kLineHeight;
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void TNormalMapGenSettingsForm::UpdateControls() {
  TSingleSourceItemSettingsForm::UpdateControls();
  // Without an item only the base class part runs, since the rest reads the generator.
  if (Item() == nullptr) return;
  auto& generator = ItemAs<TNormalMapGenerator>();
  levelTB_->SetValue(generator.Level());
  exponentialCB_->SetChecked(generator.Exponential());
  maskEd_->SetText(SourceCaption(generator.GetSource(kMaskSlot)));
}

void TNormalMapGenSettingsForm::MaskBtClick(TComponent*) {
  auto& generator = ItemAs<TNormalMapGenerator>();
  TItem2D* chosen = nullptr;
  // A false answer leaves the mask as it was; chosen counts only after a true one.
  if (!PickSource(generator.GetSource(kMaskSlot), &generator, true, chosen)) return;
  generator.SetSource(kMaskSlot, chosen);
  UpdateControls();
}

void TNormalMapGenSettingsForm::LevelTBChange(TComponent*) {
  auto& generator = ItemAs<TNormalMapGenerator>();
  generator.SetLevel(static_cast<float>(levelTB_->Value()));
  UpdateControls();
}

void TNormalMapGenSettingsForm::ExponentialCBChange(TComponent*) {
  auto& generator = ItemAs<TNormalMapGenerator>();
  generator.SetExponential(exponentialCB_->Checked());
  UpdateControls();
}

}  // namespace tsq
