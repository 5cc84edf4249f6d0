#pragma once
// The settings form of the normal map merge generator: the list of its merged maps, one line
// each, and below it the chosen map's source and weight, hidden while no map is chosen. "Add
// Item" is enabled only while the generator can take another map. The list and the chosen
// map's source are the part the list forms share.
#include <cstdint>

#include "ui/generator_settings_form.h"
#include "ui/source_entry_list_part.h"

namespace tsq {

class TButton;
class TExtFloatTrackBar;
class TListBox;
class TMergeItem;
class TPanel;

class TNormalMapMergeGenSettingsForm : public TGeneratorSettingsForm, private ISourceEntries {
public:
  explicit TNormalMapMergeGenSettingsForm(TComponent* owner)
      : TGeneratorSettingsForm(owner), entries_(*this, *this, false) {}

  void SetItem(TItem* item) override;
  // Refills the list and chooses the same line again, or the last one when the list got shorter.
  void UpdateControls() override;
  // Makes map index the chosen one and shows its controls; -1 chooses none.
  void SelectEntry(int32_t index) { entries_.SelectEntry(index); }

  void MergeItemsLBSelectionChange(TComponent* sender);
  void AddItemBtClick(TComponent* sender);
  void DeleteItemBtClick(TComponent* sender);
  // Offers no "- no Source -": a map keeps a source once it has one.
  void SourceBtClick(TComponent* sender);
  void LevelTBChange(TComponent* sender);

  int32_t CurrentIndex() const { return entries_.CurrentIndex(); }
  TMergeItem* CurrentMergeItem() const { return currentMergeItem_; }

  TListBox& MergeItemsLB() const { return entries_.List(); }
  TPanel& ItemCtrlPanel() const { return entries_.ItemCtrlPanel(); }
  TButton& AddItemBt() const { return entries_.AddItemBt(); }
  TButton& DeleteItemBt() const { return entries_.DeleteItemBt(); }

  static void BuildLayout(TNormalMapMergeGenSettingsForm& form);

protected:
  void DoCreate() override;

private:
  int32_t EntryCount() override;
  std::string EntrySlotName(int32_t index) override;
  TItem2D* EntrySource(int32_t index) override;
  void SetEntrySource(int32_t index, TItem2D* source) override;
  int32_t AddEntry() override;
  void DeleteEntry(int32_t index) override;
  bool CanAddEntry() override;
  void ShowEntry(int32_t index) override;

  TSourceEntryListPart entries_;
  TMergeItem* currentMergeItem_ = nullptr;  // owned by the generator

  TExtFloatTrackBar* levelTB_ = nullptr;  // owned by the form
};

extern TNormalMapMergeGenSettingsForm* NormalMapMergeGenSettingsForm;

}  // namespace tsq
