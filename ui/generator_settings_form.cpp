/*
 * Builds the generators' base form by running the 2D settings layout and then replacing the name
 * and caption which that layout set.
 */
#include "ui/generator_settings_form.h"

#include "kit/form_layout.h"

namespace tsq {

TGeneratorSettingsForm* GeneratorSettingsForm = nullptr;

namespace {

const TFormLayoutRegistration<TGeneratorSettingsForm> kLayout(&TGeneratorSettingsForm::BuildLayout);

}  // namespace

void TGeneratorSettingsForm::BuildLayout(TGeneratorSettingsForm& form) {
  TItem2DSettingsForm::BuildLayout(form);
  form.SetName("GeneratorSettingsForm");
  form.SetCaption("GeneratorSettingsForm");
}

}  // namespace tsq
