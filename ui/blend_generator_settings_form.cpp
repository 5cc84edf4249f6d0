#include "ui/blend_generator_settings_form.h"

#include "gl/gl_enum_names.h"
#include "items/blend_generator.h"
#include "kit/button.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "ui/list_entry_lines.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TBlendGeneratorSettingsForm* BlendGeneratorSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TBlendGeneratorSettingsForm> kLayout(&TBlendGeneratorSettingsForm::BuildLayout);

constexpr int kListHeight = 100;
constexpr int kButtonRowWidth = 100;

void FillFactors(TComboBox& box) {
  std::vector<std::string> names;
  std::vector<TStrings::TObject> objects;
  for (GLenum factor : TglcBlendFactorH::Values()) {
    names.push_back(TglcBlendFactorH::ToString(factor));
    objects.push_back(static_cast<TStrings::TObject>(factor));
  }
  FillLines(box, names, objects);
}

void FillScales(TComboBox& box) {
  std::vector<std::string> names;
  std::vector<TStrings::TObject> objects;
  for (TBlendItemScale scale : TutlEnumHelper<TBlendItemScale>::Values()) {
    names.push_back(TutlEnumHelper<TBlendItemScale>::ToString(scale));
    objects.push_back(scale);
  }
  FillLines(box, names, objects);
}

}  // namespace

void TBlendGeneratorSettingsForm::BuildLayout(TBlendGeneratorSettingsForm& form) {
  TGeneratorSettingsForm::BuildLayout(form);
  form.SetName("BlendGeneratorSettingsForm");
  form.SetCaption("BlendGeneratorSettingsForm");
  const int width = kFormWidth - 2 * kMargin;
  int top = TGeneratorSettingsForm::ContentTop;
  PlaceLabel(form, &form, "ItemsLab", "Items:", top);
  form.blendItemsLB_ = PlaceControl<TListBox>(form, "BlendItemsLB", &form, kMargin, top + kLabelHeight, width, kListHeight);
  form.blendItemsLB_->SetOnSelectionChange(Bind(form, &TBlendGeneratorSettingsForm::BlendItemsLBSelectionChange));
  top += kLabelHeight + kListHeight + 4;
  auto* addItemBt = PlaceControl<TButton>(form, "AddItemBt", &form, kMargin, top, kButtonRowWidth, kControlHeight);
  addItemBt->SetCaption("Add Item");
  addItemBt->SetOnClick(Bind(form, &TBlendGeneratorSettingsForm::AddItemBtClick));
  form.deleteItemBt_ = PlaceControl<TButton>(form, "DeleteItemBt", &form, 2 * kMargin + kButtonRowWidth, top,
                                             kButtonRowWidth, kControlHeight);
  form.deleteItemBt_->SetCaption("Delete Item");
  form.deleteItemBt_->SetOnClick(Bind(form, &TBlendGeneratorSettingsForm::DeleteItemBtClick));
  top += kLineHeight;

  const int panelHeight = 4 * kRowHeight;
  form.itemCtrlPanel_ = PlaceControl<TPanel>(form, "ItemCtrlPanel", &form, 0, top, kFormWidth, panelHeight);
  form.itemCtrlPanel_->SetBevelOuter(TPanelBevel::bvNone);
  TPanel* panel = form.itemCtrlPanel_;
  int row = 0;
  form.sourceEd_ = PlaceSourceRow(form, panel, "SourceEd", "SourceBt", "SourceLab", "Source:", 0, row,
                                  Bind(form, &TBlendGeneratorSettingsForm::SourceBtClick))
                       .Edit;
  row += kRowHeight;
  const THandler onFactor = Bind(form, &TBlendGeneratorSettingsForm::DestFactorCBChange);
  form.sourceFactorCB_ =
      PlaceComboBox(form, panel, "SourceFactorCB", "SourceFactorLab", "Source Factor:", 0, row, true, onFactor);
  row += kRowHeight;
  form.destFactorCB_ =
      PlaceComboBox(form, panel, "DestFactorCB", "DestFactorLab", "Destination Factor:", 1, row, true, onFactor);
  row += kRowHeight;
  form.scaleCB_ = PlaceComboBox(form, panel, "ScaleCB", "ScaleLab", "Scale:", 0, row, true,
                                Bind(form, &TBlendGeneratorSettingsForm::ScaleCBChange));
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + panelHeight + kMargin);
}

void TBlendGeneratorSettingsForm::DoCreate() {
  TGeneratorSettingsForm::DoCreate();
  FillFactors(*sourceFactorCB_);
  FillFactors(*destFactorCB_);
  FillScales(*scaleCB_);
  ForgetEntry();
}

void TBlendGeneratorSettingsForm::ForgetEntry() {
  currentIndex_ = -1;
  currentBlendItem_ = nullptr;
  itemCtrlPanel_->SetVisible(false);
  deleteItemBt_->SetEnabled(false);
}

void TBlendGeneratorSettingsForm::SetItem(TItem* aItem) {
  if (aItem == nullptr) ForgetEntry();
  TGeneratorSettingsForm::SetItem(aItem);
}

void TBlendGeneratorSettingsForm::UpdateControls() {
  TGeneratorSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  auto& blend = ItemAs<TBlendGenerator>();
  int32_t selected = blendItemsLB_->ItemIndex();
  TStrings& lines = blendItemsLB_->Items();
  lines.BeginUpdate();
  lines.Clear();
  // The generator's extra "new Source" slot gets no line.
  for (int32_t i = 0; i < blend.GetBlendItemCount(); ++i)
    lines.Add(EntryLine(blend.GetSourceName(i), blend.GetBlendItem(i)->Source()));
  lines.EndUpdate();
  if (selected >= lines.Count()) selected = lines.Count() - 1;
  SelectEntry(selected);
}

void TBlendGeneratorSettingsForm::SelectEntry(int32_t aIndex) {
  auto& blend = ItemAs<TBlendGenerator>();
  if (aIndex < 0) {
    ForgetEntry();
    blendItemsLB_->SetItemIndex(-1);
    return;
  }
  TBlendItem* entry = blend.GetBlendItem(aIndex);
  currentIndex_ = aIndex;
  currentBlendItem_ = entry;
  blendItemsLB_->SetItemIndex(aIndex);
  sourceEd_->SetText(SourceCaption(entry->Source()));
  SelectObject(*sourceFactorCB_, static_cast<TStrings::TObject>(entry->SrcFactor()));
  SelectObject(*destFactorCB_, static_cast<TStrings::TObject>(entry->DstFactor()));
  SelectObject(*scaleCB_, entry->Scale());
  itemCtrlPanel_->SetVisible(true);
  deleteItemBt_->SetEnabled(true);
}

void TBlendGeneratorSettingsForm::BlendItemsLBSelectionChange(TComponent*) {
  SelectEntry(blendItemsLB_->ItemIndex());
}

void TBlendGeneratorSettingsForm::AddItemBtClick(TComponent*) {
  auto& blend = ItemAs<TBlendGenerator>();
  const int32_t index = blend.AddBlendItem();
  UpdateControls();
  SelectEntry(index);
}

void TBlendGeneratorSettingsForm::DeleteItemBtClick(TComponent*) {
  auto& blend = ItemAs<TBlendGenerator>();
  try {
    blend.DeleteBlendItem(currentIndex_);
  } catch (...) {
    // The entries may have changed under the form: it shows them as they are before the error
    // goes on, so that it keeps no entry that is gone.
    UpdateControls();
    throw;
  }
  UpdateControls();
}

void TBlendGeneratorSettingsForm::SourceBtClick(TComponent*) {
  auto& blend = ItemAs<TBlendGenerator>();
  if (currentBlendItem_ == nullptr) return;
  TItem2D* chosen = nullptr;
  if (!PickSource(currentBlendItem_->Source(), &blend, true, chosen)) return;
  currentBlendItem_->SetSource(chosen);
  UpdateControls();
}

void TBlendGeneratorSettingsForm::DestFactorCBChange(TComponent* sender) {
  ItemAs<TBlendGenerator>();
  auto* box = dynamic_cast<TComboBox*>(sender);
  TStrings::TObject factor = 0;
  if (currentBlendItem_ == nullptr || box == nullptr || !ChosenObject(*box, factor)) return;
  if (box->Tag() == 0)
    currentBlendItem_->SetSrcFactor(static_cast<TglcBlendFactor>(factor));
  else if (box->Tag() == 1)
    currentBlendItem_->SetDstFactor(static_cast<TglcBlendFactor>(factor));
}

void TBlendGeneratorSettingsForm::ScaleCBChange(TComponent*) {
  ItemAs<TBlendGenerator>();
  TStrings::TObject scale = 0;
  if (currentBlendItem_ == nullptr || !ChosenObject(*scaleCB_, scale)) return;
  currentBlendItem_->SetScale(static_cast<TBlendItemScale>(scale));
}

}  // namespace tsq
