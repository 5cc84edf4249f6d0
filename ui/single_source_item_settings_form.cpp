/*
 * Adds a source row to the generator form's layout and keeps its text in step with slot 0 of the
 * bound generator. A click runs from the picker to SetSource and back through UpdateControls,
 * which reads the caption from the generator again.
 */
#include "ui/single_source_item_settings_form.h"

#include "items/generator_item.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TSingleSourceItemSettingsForm* SingleSourceItemSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TSingleSourceItemSettingsForm> kLayout(&TSingleSourceItemSettingsForm::BuildLayout);

}  // namespace

void TSingleSourceItemSettingsForm::BuildLayout(TSingleSourceItemSettingsForm& form) {
  // The parent's layout runs first, since the name, caption and bounds it sets are replaced below.
  TGeneratorSettingsForm::BuildLayout(form);
  form.SetName("SingleSourceItemSettingsForm");
  form.SetCaption("SingleSourceItemSettingsForm");
  form.sourceEd_ = PlaceSourceRow(form, &form, "SourceEd", "SourceBt", "SourceLab", "Source:", 0,
                                  TGeneratorSettingsForm::ContentTop,
                                  Bind(form, &TSingleSourceItemSettingsForm::SourceBtClick))
                       .Edit;
  static_assert(ContentTop == TGeneratorSettingsForm::ContentTop + kRowHeight);
  form.SetBounds(form.Left(), form.Top(), kFormWidth, ContentTop + kMargin);
}

void TSingleSourceItemSettingsForm::UpdateControls() {
  TGeneratorSettingsForm::UpdateControls();
  // ItemAs raises an exception when nothing is bound, so an unbound form has to leave before it.
  if (Item() == nullptr) return;
  auto& generator = ItemAs<TGeneratorItem>();
  sourceEd_->SetText(SourceCaption(generator.GetSource(0)));
}

void TSingleSourceItemSettingsForm::SourceBtClick(TComponent*) {
  auto& generator = ItemAs<TGeneratorItem>();
  TItem2D* chosen = nullptr;
  if (!PickSource(generator.GetSource(0), &generator, true, chosen)) return;
  generator.SetSource(0, chosen);
  // The call is virtual, so a derived form reloads its own controls too.
  UpdateControls();
}

}  // namespace tsq
