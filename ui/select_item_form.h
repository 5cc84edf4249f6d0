#pragma once
// The item picker with which settings forms choose a source: it lists the 2D items of the
// project that can feed the consumer without making a cycle (never the consumer itself nor any
// item that depends on it), optionally headed by "- no Source -". It opens with the keyboard
// focus on the list and the current choice selected: the arrows move the choice, Return or a
// double click on a line takes it, Escape aborts.
#include "kit/form.h"

namespace tsq {

class TItem;
class TItem2D;
class TListBox;

class TSelectItemForm : public TForm {
public:
  explicit TSelectItemForm(TComponent* owner) : TForm(owner) {}

  // Fills the list for consumer, selects currentItem (the first line when it is not listed) and
  // shows the form modally; returns its modal result.
  TModalResult ShowSelect(TItem* currentItem, TItem* consumer, bool allowNone);
  // The chosen item; nullptr for "- no Source -" or when no line is chosen.
  TItem2D* SelectedItem() const;

  TListBox& ItemsLB() const { return *itemsLB_; }

  static void BuildLayout(TSelectItemForm& form);

private:
  void FillList(TItem* consumer, bool allowNone);

  TListBox* itemsLB_ = nullptr;  // owned by the form
};

extern TSelectItemForm* SelectItemForm;

}  // namespace tsq
