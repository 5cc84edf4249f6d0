#pragma once
// The settings form of the normal map merge generator: the list of its merged maps, one line
// each, and below it the chosen map's source and weight, hidden while no map is chosen. "Add
// Item" is enabled only while the generator can take another map. The chosen map is remembered
// by index and entry; both follow the list's selection, are recomputed at every refresh and are
// dropped when the form is unbound.
#include <cstdint>

#include "ui/generator_settings_form.h"

namespace tsq {

class TButton;
class TEdit;
class TExtFloatTrackBar;
class TListBox;
class TMergeItem;
class TPanel;

class TNormalMapMergeGenSettingsForm : public TGeneratorSettingsForm {
public:
  explicit TNormalMapMergeGenSettingsForm(TComponent* owner) : TGeneratorSettingsForm(owner) {}

  void SetItem(TItem* aItem) override;
  // Refills the list and chooses the same line again, or the last one when the list got shorter.
  void UpdateControls() override;
  // Makes map aIndex the chosen one and shows its controls; -1 chooses none.
  void SelectEntry(int32_t aIndex);

  void MergeItemsLBSelectionChange(TComponent* sender);
  void AddItemBtClick(TComponent* sender);
  void DeleteItemBtClick(TComponent* sender);
  // Offers no "- no Source -": a map keeps a source once it has one.
  void SourceBtClick(TComponent* sender);
  void LevelTBChange(TComponent* sender);

  int32_t CurrentIndex() const { return currentIndex_; }
  TMergeItem* CurrentMergeItem() const { return currentMergeItem_; }

  TListBox& MergeItemsLB() const { return *mergeItemsLB_; }
  TPanel& ItemCtrlPanel() const { return *itemCtrlPanel_; }
  TButton& AddItemBt() const { return *addItemBt_; }
  TButton& DeleteItemBt() const { return *deleteItemBt_; }

  static void BuildLayout(TNormalMapMergeGenSettingsForm& form);

protected:
  void DoCreate() override;

private:
  void ForgetEntry();

  int32_t currentIndex_ = -1;
  TMergeItem* currentMergeItem_ = nullptr;  // owned by the generator

  TListBox* mergeItemsLB_ = nullptr;  // owned by the form, as are the other controls
  TButton* addItemBt_ = nullptr;
  TButton* deleteItemBt_ = nullptr;
  TPanel* itemCtrlPanel_ = nullptr;
  TEdit* sourceEd_ = nullptr;
  TExtFloatTrackBar* levelTB_ = nullptr;
};

extern TNormalMapMergeGenSettingsForm* NormalMapMergeGenSettingsForm;

}  // namespace tsq
