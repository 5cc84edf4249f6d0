#pragma once
// The settings form of the blend generator: the list of its layers, one line each, and below it
// the controls of the chosen layer (source, blend factors, placement), hidden while no layer is
// chosen. The chosen layer is remembered by index and entry; both follow the list's selection,
// are recomputed at every refresh and are dropped when the form is unbound, so that a hidden
// form keeps nothing of a generator that may be freed.
#include <cstdint>

#include "ui/generator_settings_form.h"

namespace tsq {

class TBlendItem;
class TButton;
class TComboBox;
class TEdit;
class TListBox;
class TPanel;

class TBlendGeneratorSettingsForm : public TGeneratorSettingsForm {
public:
  explicit TBlendGeneratorSettingsForm(TComponent* owner) : TGeneratorSettingsForm(owner) {}

  void SetItem(TItem* aItem) override;
  // Refills the list and chooses the same line again, or the last one when the list got shorter.
  void UpdateControls() override;
  // Makes layer aIndex the chosen one and shows its controls; -1 chooses none.
  void SelectEntry(int32_t aIndex);

  void BlendItemsLBSelectionChange(TComponent* sender);
  void AddItemBtClick(TComponent* sender);
  void DeleteItemBtClick(TComponent* sender);
  void SourceBtClick(TComponent* sender);
  // Tag 0: source factor, Tag 1: destination factor.
  void DestFactorCBChange(TComponent* sender);
  void ScaleCBChange(TComponent* sender);

  int32_t CurrentIndex() const { return currentIndex_; }
  TBlendItem* CurrentBlendItem() const { return currentBlendItem_; }

  TListBox& BlendItemsLB() const { return *blendItemsLB_; }
  TPanel& ItemCtrlPanel() const { return *itemCtrlPanel_; }
  TButton& DeleteItemBt() const { return *deleteItemBt_; }

  static void BuildLayout(TBlendGeneratorSettingsForm& form);

protected:
  void DoCreate() override;

private:
  void ForgetEntry();

  int32_t currentIndex_ = -1;
  TBlendItem* currentBlendItem_ = nullptr;  // owned by the generator

  TListBox* blendItemsLB_ = nullptr;  // owned by the form, as are the other controls
  TButton* deleteItemBt_ = nullptr;
  TPanel* itemCtrlPanel_ = nullptr;
  TEdit* sourceEd_ = nullptr;
  TComboBox* sourceFactorCB_ = nullptr;
  TComboBox* destFactorCB_ = nullptr;
  TComboBox* scaleCB_ = nullptr;
};

extern TBlendGeneratorSettingsForm* BlendGeneratorSettingsForm;

}  // namespace tsq
