#include "ui/normal_map_merge_gen_settings_form.h"

#include "items/normal_map_merge_generator.h"
#include "kit/button.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "ui/list_entry_lines.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TNormalMapMergeGenSettingsForm* NormalMapMergeGenSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TNormalMapMergeGenSettingsForm> kLayout(&TNormalMapMergeGenSettingsForm::BuildLayout);

constexpr int kListHeight = 100;
constexpr int kButtonRowWidth = 100;

}  // namespace

void TNormalMapMergeGenSettingsForm::BuildLayout(TNormalMapMergeGenSettingsForm& form) {
  TGeneratorSettingsForm::BuildLayout(form);
  form.SetName("NormalMapMergeGenSettingsForm");
  form.SetCaption("NormalMapMergeGenSettingsForm");
  const int width = kFormWidth - 2 * kMargin;
  int top = TGeneratorSettingsForm::ContentTop;
  PlaceLabel(form, &form, "ItemsLab", "Items:", top);
  form.mergeItemsLB_ =
      PlaceControl<TListBox>(form, "MergeItemsLB", &form, kMargin, top + kLabelHeight, width, kListHeight);
  form.mergeItemsLB_->SetOnSelectionChange(Bind(form, &TNormalMapMergeGenSettingsForm::MergeItemsLBSelectionChange));
  top += kLabelHeight + kListHeight + 4;
  form.addItemBt_ = PlaceControl<TButton>(form, "AddItemBt", &form, kMargin, top, kButtonRowWidth, kControlHeight);
  form.addItemBt_->SetCaption("Add Item");
  form.addItemBt_->SetOnClick(Bind(form, &TNormalMapMergeGenSettingsForm::AddItemBtClick));
  form.deleteItemBt_ = PlaceControl<TButton>(form, "DeleteItemBt", &form, 2 * kMargin + kButtonRowWidth, top,
                                             kButtonRowWidth, kControlHeight);
  form.deleteItemBt_->SetCaption("Delete Item");
  form.deleteItemBt_->SetOnClick(Bind(form, &TNormalMapMergeGenSettingsForm::DeleteItemBtClick));
  top += kLineHeight;

  const int panelHeight = 2 * kRowHeight;
  form.itemCtrlPanel_ = PlaceControl<TPanel>(form, "ItemCtrlPanel", &form, 0, top, kFormWidth, panelHeight);
  form.itemCtrlPanel_->SetBevelOuter(TPanelBevel::bvNone);
  TPanel* panel = form.itemCtrlPanel_;
  form.sourceEd_ = PlaceSourceRow(form, panel, "SourceEd", "SourceBt", "SourceLab", "Source:", 0, 0,
                                  Bind(form, &TNormalMapMergeGenSettingsForm::SourceBtClick))
                       .Edit;
  form.levelTB_ = PlaceFloatTrackBar(form, panel, "LevelTB", "LevelLab", "Level:", 0, kRowHeight, 0, 10,
                                     Bind(form, &TNormalMapMergeGenSettingsForm::LevelTBChange));
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + panelHeight + kMargin);
}

void TNormalMapMergeGenSettingsForm::DoCreate() {
  TGeneratorSettingsForm::DoCreate();
  ForgetEntry();
}

void TNormalMapMergeGenSettingsForm::ForgetEntry() {
  currentIndex_ = -1;
  currentMergeItem_ = nullptr;
  itemCtrlPanel_->SetVisible(false);
  deleteItemBt_->SetEnabled(false);
}

void TNormalMapMergeGenSettingsForm::SetItem(TItem* aItem) {
  if (aItem == nullptr) ForgetEntry();
  TGeneratorSettingsForm::SetItem(aItem);
}

void TNormalMapMergeGenSettingsForm::UpdateControls() {
  TGeneratorSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  auto& merge = ItemAs<TNormalMapMergeGenerator>();
  int32_t selected = mergeItemsLB_->ItemIndex();
  TStrings& lines = mergeItemsLB_->Items();
  lines.BeginUpdate();
  lines.Clear();
  // The generator's extra "new Source" slot gets no line.
  for (int32_t i = 0; i < merge.GetMergeItemCount(); ++i)
    lines.Add(EntryLine(merge.GetSourceName(i), merge.GetMergeItem(i)->Source()));
  lines.EndUpdate();
  if (selected >= lines.Count()) selected = lines.Count() - 1;
  SelectEntry(selected);
}

void TNormalMapMergeGenSettingsForm::SelectEntry(int32_t aIndex) {
  auto& merge = ItemAs<TNormalMapMergeGenerator>();
  if (aIndex < 0) {
    ForgetEntry();
    mergeItemsLB_->SetItemIndex(-1);
  } else {
    TMergeItem* entry = merge.GetMergeItem(aIndex);
    currentIndex_ = aIndex;
    currentMergeItem_ = entry;
    mergeItemsLB_->SetItemIndex(aIndex);
    sourceEd_->SetText(SourceCaption(entry->Source()));
    levelTB_->SetValue(entry->Level());
    itemCtrlPanel_->SetVisible(true);
    deleteItemBt_->SetEnabled(true);
  }
  addItemBt_->SetEnabled(merge.GetMergeItemCount() < merge.MaxSourceCount());
}

void TNormalMapMergeGenSettingsForm::MergeItemsLBSelectionChange(TComponent*) {
  SelectEntry(mergeItemsLB_->ItemIndex());
}

void TNormalMapMergeGenSettingsForm::AddItemBtClick(TComponent*) {
  auto& merge = ItemAs<TNormalMapMergeGenerator>();
  const int32_t index = merge.AddMergeItem();
  if (index < 0) return;  // at the limit
  UpdateControls();
  SelectEntry(index);
}

void TNormalMapMergeGenSettingsForm::DeleteItemBtClick(TComponent*) {
  auto& merge = ItemAs<TNormalMapMergeGenerator>();
  try {
    merge.DeleteMergeItem(currentIndex_);
  } catch (...) {
    // The maps may have changed under the form: it shows them as they are before the error goes
    // on, so that it keeps no map that is gone.
    UpdateControls();
    throw;
  }
  UpdateControls();
}

void TNormalMapMergeGenSettingsForm::SourceBtClick(TComponent*) {
  auto& merge = ItemAs<TNormalMapMergeGenerator>();
  if (currentMergeItem_ == nullptr) return;
  TItem2D* chosen = nullptr;
  if (!PickSource(currentMergeItem_->Source(), &merge, false, chosen) || chosen == nullptr) return;
  currentMergeItem_->SetSource(chosen);
  UpdateControls();
}

void TNormalMapMergeGenSettingsForm::LevelTBChange(TComponent*) {
  ItemAs<TNormalMapMergeGenerator>();
  if (currentMergeItem_ == nullptr) return;
  currentMergeItem_->SetLevel(static_cast<float>(levelTB_->Value()));
}

}  // namespace tsq
