/*
 * Supplies the base layout of the settings forms and the binding step that stores an item before
 * its values are loaded.
 */
#include "ui/settings_form.h"

#include "items/item.h"
#include "kit/form_layout.h"

namespace tsq {

TSettingsForm* SettingsForm = nullptr;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

const TFormLayoutRegistration<TSettingsForm> kLayout(&TSettingsForm::BuildLayout);

}  // namespace

void TSettingsForm::BuildLayout(TSettingsForm& form) {
  form.SetName("SettingsForm");
  form.SetCaption("SettingsForm");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
}

void TSettingsForm::SetItem(TItem* item) {
  item_ = item;
  // The item is stored first because overrides read it back through Item().
  if (item != nullptr) UpdateControls();
}

}  // namespace tsq
