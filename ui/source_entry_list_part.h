#pragma once
// The part that the list forms (blend and normal map merge generator) share: the "Items:" list
// with one line per entry of the generator, "Add Item" and "Delete Item", and below them the
// panel of the chosen entry, whose first row is the entry's source. The form puts the controls
// of its own kind of entry on the panel under the source row and tells the part, through
// ISourceEntries, how to reach the bound generator's entries.
//
// The chosen entry is remembered by index; it follows the list's selection, is recomputed at
// every refresh and is dropped when the form is unbound, so that a hidden form keeps nothing of
// a generator that may be freed.
#include <cstdint>
#include <string>

#include "ui/settings_form_controls.h"

namespace tsq {

class TButton;
class TEdit;
class TItem2D;
class TListBox;
class TPanel;
class TSettingsForm;

// The bound generator's entries as the part sees them; each raises "invalid item type" when
// the form is bound to another class.
class ISourceEntries {
public:
  virtual int32_t EntryCount() = 0;
  virtual std::string EntrySlotName(int32_t index) = 0;
  virtual TItem2D* EntrySource(int32_t index) = 0;
  virtual void SetEntrySource(int32_t index, TItem2D* source) = 0;
  // The new entry's index; -1 when the generator takes no further entry.
  virtual int32_t AddEntry() = 0;
  virtual void DeleteEntry(int32_t index) = 0;
  virtual bool CanAddEntry() = 0;
  // Loads the controls of the form's own kind of entry; -1 when none is chosen, which asks
  // nothing of the generator (the form may be unbound).
  virtual void ShowEntry(int32_t index) = 0;

protected:
  ~ISourceEntries() = default;
};

class TSourceEntryListPart {
public:
  struct THandlers {
    settings_layout::THandler SelectionChange;
    settings_layout::THandler AddItemClick;
    settings_layout::THandler DeleteItemClick;
    settings_layout::THandler SourceClick;
  };

  // allowNone: the source button offers "- no Source -", and choosing it clears the source.
  TSourceEntryListPart(TSettingsForm& form, ISourceEntries& entries, bool allowNone)
      : form_(form), entries_(entries), allowNone_(allowNone) {}

  // Places the part from top down, the panel with room for panelRows rows; returns the form's
  // height below it.
  int Build(const std::string& listName, int top, int panelRows, const THandlers& handlers);

  // Refills the list and chooses the same line again, or the last one when the list got shorter.
  void Refill();
  // Makes entry index the chosen one and shows its controls; -1 chooses none.
  void SelectEntry(int32_t index);
  // Chooses nothing, without asking the generator.
  void ForgetEntry();

  void SelectionChanged();
  void AddItem();
  void DeleteItem();
  void PickSource();

  int32_t CurrentIndex() const { return currentIndex_; }
  TListBox& List() const { return *list_; }
  TPanel& ItemCtrlPanel() const { return *itemCtrlPanel_; }
  TButton& AddItemBt() const { return *addItemBt_; }
  TButton& DeleteItemBt() const { return *deleteItemBt_; }

private:
  TSettingsForm& form_;
  ISourceEntries& entries_;
  const bool allowNone_;
  int32_t currentIndex_ = -1;

  TListBox* list_ = nullptr;  // owned by the form, as are the other controls
  TButton* addItemBt_ = nullptr;
  TButton* deleteItemBt_ = nullptr;
  TPanel* itemCtrlPanel_ = nullptr;
  TEdit* sourceEd_ = nullptr;
};

}  // namespace tsq
