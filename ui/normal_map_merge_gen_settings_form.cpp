/*
 * Edits the maps of a merge generator together with the shared list part, entries_. The list and
 * button handlers pass straight on to entries_, which reaches the generator by index through the
 * entry methods overridden here. ShowEntry links the two halves: it keeps the chosen map in
 * currentMergeItem_, and the level bar writes to that map.
 */
#include "ui/normal_map_merge_gen_settings_form.h"

#include "items/normal_map_merge_generator.h"
#include "kit/form_layout.h"
#include "kit/panel.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TNormalMapMergeGenSettingsForm* NormalMapMergeGenSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TNormalMapMergeGenSettingsForm> kLayout(&TNormalMapMergeGenSettingsForm::BuildLayout);

}  // namespace

void TNormalMapMergeGenSettingsForm::BuildLayout(TNormalMapMergeGenSettingsForm& form) {
  TGeneratorSettingsForm::BuildLayout(form);
  form.SetName("NormalMapMergeGenSettingsForm");
  form.SetCaption("NormalMapMergeGenSettingsForm");
  // Comes before the level bar, whose parent is the list part's panel. The four handlers are told
  // apart by position alone: selection, add, delete, source.
  const int bottom = form.entries_.Build("MergeItemsLB", TGeneratorSettingsForm::ContentTop, 2,
                                         {Bind(form, &TNormalMapMergeGenSettingsForm::MergeItemsLBSelectionChange),
                                          Bind(form, &TNormalMapMergeGenSettingsForm::AddItemBtClick),
                                          Bind(form, &TNormalMapMergeGenSettingsForm::DeleteItemBtClick),
                                          Bind(form, &TNormalMapMergeGenSettingsForm::SourceBtClick)});
  form.levelTB_ = PlaceFloatTrackBar(form, &form.entries_.ItemCtrlPanel(), "LevelTB", "LevelLab", "Level:", 0,
                                     kRowHeight, 0, 10, Bind(form, &TNormalMapMergeGenSettingsForm::LevelTBChange));
  form.SetBounds(form.Left(), form.Top(), kFormWidth, bottom + kMargin);
}

void TNormalMapMergeGenSettingsForm::DoCreate() {
  TGeneratorSettingsForm::DoCreate();
  entries_.ForgetEntry();
}

void TNormalMapMergeGenSettingsForm::SetItem(TItem* item) {
  // The choice is dropped while Item() still answers the old generator, before the base class
  // takes the new value.
  if (item == nullptr) entries_.ForgetEntry();
  TGeneratorSettingsForm::SetItem(item);
}

void TNormalMapMergeGenSettingsForm::UpdateControls() {
  TGeneratorSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  ItemAs<TNormalMapMergeGenerator>();
  entries_.Refill();
}

int32_t TNormalMapMergeGenSettingsForm::EntryCount() {
  return ItemAs<TNormalMapMergeGenerator>().GetMergeItemCount();
}

std::string TNormalMapMergeGenSettingsForm::EntrySlotName(int32_t index) {
  return ItemAs<TNormalMapMergeGenerator>().GetSourceName(index);
}

TItem2D* TNormalMapMergeGenSettingsForm::EntrySource(int32_t index) {
  return ItemAs<TNormalMapMergeGenerator>().GetMergeItem(index)->Source();
}

void TNormalMapMergeGenSettingsForm::SetEntrySource(int32_t index, TItem2D* source) {
  ItemAs<TNormalMapMergeGenerator>().GetMergeItem(index)->SetSource(source);
}

// -1 at the generator's limit.
int32_t TNormalMapMergeGenSettingsForm::AddEntry() { return ItemAs<TNormalMapMergeGenerator>().AddMergeItem(); }

// Leaves currentMergeItem_ alone: only ShowEntry changes it, so after a delete ShowEntry must run,
// with -1 if no map is left, before the level bar is used again.
void TNormalMapMergeGenSettingsForm::DeleteEntry(int32_t index) {
  ItemAs<TNormalMapMergeGenerator>().DeleteMergeItem(index);
}

bool TNormalMapMergeGenSettingsForm::CanAddEntry() {
  auto& merge = ItemAs<TNormalMapMergeGenerator>();
  // With a limit of 4, three maps answer true and four answer false.
  return merge.GetMergeItemCount() < merge.MaxSourceCount();
}

void TNormalMapMergeGenSettingsForm::ShowEntry(int32_t index) {
  if (index < 0) {
    currentMergeItem_ = nullptr;
    return;
  }
  // Set before the bar gets its value: should the bar report that as a change, LevelTBChange
  // writes the level to the map it came from, not to the one shown before.
  currentMergeItem_ = ItemAs<TNormalMapMergeGenerator>().GetMergeItem(index);
  levelTB_->SetValue(currentMergeItem_->Level());
}

void TNormalMapMergeGenSettingsForm::MergeItemsLBSelectionChange(TComponent*) { entries_.SelectionChanged(); }

void TNormalMapMergeGenSettingsForm::AddItemBtClick(TComponent*) { entries_.AddItem(); }

void TNormalMapMergeGenSettingsForm::DeleteItemBtClick(TComponent*) { entries_.DeleteItem(); }

void TNormalMapMergeGenSettingsForm::SourceBtClick(TComponent*) { entries_.PickSource(); }

void TNormalMapMergeGenSettingsForm::LevelTBChange(TComponent*) {
  ItemAs<TNormalMapMergeGenerator>();
  if (currentMergeItem_ == nullptr) return;
  // No UpdateControls here, so moving the bar does not refill the list.
  currentMergeItem_->SetLevel(static_cast<float>(levelTB_->Value()));
}

}  // namespace tsq
