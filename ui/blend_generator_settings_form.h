#pragma once
// The settings form of the blend generator: the list of its layers, one line each, and below it
// the controls of the chosen layer (source, blend factors, placement), hidden while no layer is
// chosen. The list and the chosen layer's source are the part the list forms share.
#include <cstdint>

#include "ui/generator_settings_form.h"
#include "ui/source_entry_list_part.h"

namespace tsq {

class TBlendItem;
class TButton;
class TComboBox;
class TListBox;
class TPanel;

class TBlendGeneratorSettingsForm : public TGeneratorSettingsForm, private ISourceEntries {
public:
  explicit TBlendGeneratorSettingsForm(TComponent* owner)
      : TGeneratorSettingsForm(owner), entries_(*this, *this, true) {}

  void SetItem(TItem* item) override;
  // Refills the list and chooses the same line again, or the last one when the list got shorter.
  void UpdateControls() override;
  // Makes layer index the chosen one and shows its controls; -1 chooses none.
  void SelectEntry(int32_t index) { entries_.SelectEntry(index); }

  void BlendItemsLBSelectionChange(TComponent* sender);
  void AddItemBtClick(TComponent* sender);
  void DeleteItemBtClick(TComponent* sender);
  void SourceBtClick(TComponent* sender);
  // Tag 0: source factor, Tag 1: destination factor.
  void DestFactorCBChange(TComponent* sender);
  void ScaleCBChange(TComponent* sender);

  int32_t CurrentIndex() const { return entries_.CurrentIndex(); }
  TBlendItem* CurrentBlendItem() const { return currentBlendItem_; }

  TListBox& BlendItemsLB() const { return entries_.List(); }
  TPanel& ItemCtrlPanel() const { return entries_.ItemCtrlPanel(); }
  TButton& DeleteItemBt() const { return entries_.DeleteItemBt(); }

  static void BuildLayout(TBlendGeneratorSettingsForm& form);

protected:
  void DoCreate() override;

private:
  int32_t EntryCount() override;
  std::string EntrySlotName(int32_t index) override;
  TItem2D* EntrySource(int32_t index) override;
  void SetEntrySource(int32_t index, TItem2D* source) override;
  int32_t AddEntry() override;
  void DeleteEntry(int32_t index) override;
  bool CanAddEntry() override { return true; }
  void ShowEntry(int32_t index) override;

  TSourceEntryListPart entries_;
  TBlendItem* currentBlendItem_ = nullptr;  // owned by the generator

  TComboBox* sourceFactorCB_ = nullptr;  // owned by the form
  TComboBox* destFactorCB_ = nullptr;
  TComboBox* scaleCB_ = nullptr;
};

extern TBlendGeneratorSettingsForm* BlendGeneratorSettingsForm;

}  // namespace tsq
