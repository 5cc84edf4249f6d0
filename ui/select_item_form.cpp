/*
 * Lets the user pick a 2D item as the source of a consumer in a modal dialog. ShowSelect rebuilds
 * the list on each call, selects the line of the current item and returns the modal result.
 * SelectedItem then reads the choice from the list, whose lines carry the item pointers. The list
 * keeps its selection after an abort, so the caller has to look at the modal result before using
 * the item.
 */
#include "ui/select_item_form.h"

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "kit/button.h"
#include "kit/form_layout.h"
#include "kit/form_placement.h"
#include "kit/list_box.h"
#include "kit/panel.h"

namespace tsq {

TSelectItemForm* SelectItemForm = nullptr;

namespace {

constexpr int kWidth = 314;
constexpr int kHeight = 240;
constexpr int kPanelHeight = 40;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 28;
constexpr int kMargin = 6;

const TFormLayoutRegistration<TSelectItemForm> kLayout(&TSelectItemForm::BuildLayout);

TButton* PlaceButton(TSelectItemForm& form, TPanel* panel, const char* name, const char* caption,
                     TModalResult result, int left) {
  auto* button = PlaceControl<TButton>(form, name, panel, left, kMargin, kButtonWidth, kButtonHeight);
  button->SetCaption(caption);
  button->SetModalResult(result);
  // Anchored to the right, the buttons keep their distance from that edge when the form is
  // resized.
  button->SetAnchors({TAnchorKind::akRight, TAnchorKind::akTop});
  return button;
}

// Whether choosing item as a source of consumer could make the sources circular.
bool WouldMakeCycle(TItem* item, TItem* consumer) {
  if (item == consumer) return true;
  // An item that is no consumer has no sources and cannot close a circle. If B already draws on A,
  // then B is refused as a source of A.
  auto* itemAsConsumer = dynamic_cast<IItemConsumer*>(item);
  return itemAsConsumer != nullptr && itemAsConsumer->DependsOn(consumer);
}

}  // namespace

void TSelectItemForm::BuildLayout(TSelectItemForm& form) {
  form.SetName("SelectItemForm");
  form.SetCaption("Select Item");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
  auto* buttons = PlaceControl<TPanel>(form, "ButtonsPanel", &form, 0, 0, kWidth, kPanelHeight);
  buttons->SetAlign(TAlign::alBottom);
  buttons->SetBevelOuter(TPanelBevel::bvNone);
  // Each button takes 75 pixels plus a margin of 6, so OK starts at 152 and Abort at 233, which
  // leaves 6 between them and 6 at the right edge.
  TButton* ok = PlaceButton(form, buttons, "OkBt", "OK", mrOk, kWidth - 2 * (kButtonWidth + kMargin));
  TButton* abort = PlaceButton(form, buttons, "AbortBt", "Abort", mrAbort, kWidth - (kButtonWidth + kMargin));
  TListBox* lines = PlaceControl<TListBox>(form, "ItemsLB", &form, 0, 0, kWidth, kHeight - kPanelHeight);
  lines->SetAlign(TAlign::alClient);
  form.itemsLB_ = lines;
  // The keyboard chooses in the list: the arrows move the choice, Return takes it, Escape aborts.
  form.SetDefaultControl(ok);
  form.SetCancelControl(abort);
  form.SetActiveControl(lines);
  // A double click takes the line under the mouse just as OK does; on the empty area below the
  // lines ItemAtPos is negative and nothing happens.
  lines->SetOnMouseDown([lines, ok](TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && shift.Contains(TShiftStateEnum::ssDouble) && lines->ItemAtPos(x, y) >= 0)
      ok->Click();
  });
}

TModalResult TSelectItemForm::ShowSelect(TItem* currentItem, TItem* consumer, bool allowNone) {
  FillList(consumer, allowNone);
  // Looked up only after FillList, because the index refers to the new lines. A current item that
  // was filtered out gives -1 and falls back to the first line.
  int current = currentItem == nullptr ? -1 : itemsLB_->Items().IndexOfObject(currentItem);
  // An empty list (no item can be chosen, none is not offered) has no line to select.
  if (current < 0) current = itemsLB_->Items().Count() > 0 ? 0 : -1;
  itemsLB_->SetItemIndex(current);
  return ShowModalOverMainForm(*this);
}

void TSelectItemForm::FillList(TItem* consumer, bool allowNone) {
  TStrings& lines = itemsLB_->Items();
  lines.BeginUpdate();
  lines.Clear();
  // Added first and with a null object: a null current item falls back to this line, and
  // SelectedItem returns nullptr for it.
  if (allowNone) lines.AddObject("- no Source -", 0);
  TItemList& list = ItemList();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TItem* item = list.GetItem(i);
    auto* item2D = dynamic_cast<TItem2D*>(item);
    if (item2D == nullptr || WouldMakeCycle(item, consumer)) continue;
    // Stored as the TItem it is, so that looking up the current item finds its line.
    lines.AddObject(item->Caption() + ": " + item->GetDescription(), item);
  }
  lines.EndUpdate();
}

TItem2D* TSelectItemForm::SelectedItem() const {
  const int index = itemsLB_->ItemIndex();
  // Having no selection gives nullptr, as the line for no source does, so the result alone does
  // not tell the two apart.
  if (index < 0 || index >= itemsLB_->Items().Count()) return nullptr;
  return dynamic_cast<TItem2D*>(itemsLB_->Items().ObjectAs<TItem>(index));
}

}  // namespace tsq
