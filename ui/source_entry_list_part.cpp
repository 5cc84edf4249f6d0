#include "ui/source_entry_list_part.h"

#include "foundation/scope_exit.h"
#include "items/item_2d.h"
#include "kit/button.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "ui/list_entry_lines.h"
#include "ui/settings_form.h"

namespace tsq {
namespace {

using namespace settings_layout;

constexpr int kListHeight = 100;
constexpr int kButtonRowWidth = 100;

// The docked form is as wide as the main window: the list and the entry's panel grow with it,
// so that an entry's line shows its source's caption and description whole.
const TAnchors kStretched{TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight};

}  // namespace

int TSourceEntryListPart::Build(const std::string& listName, int top, int panelRows, const THandlers& handlers) {
  const int width = kFormWidth - 2 * kMargin;
  PlaceLabel(form_, &form_, "ItemsLab", "Items:", top);
  list_ = PlaceControl<TListBox>(form_, listName, &form_, kMargin, top + kLabelHeight, width, kListHeight);
  list_->SetAnchors(kStretched);
  list_->SetOnSelectionChange(handlers.SelectionChange);
  top += kLabelHeight + kListHeight + 4;
  addItemBt_ = PlaceControl<TButton>(form_, "AddItemBt", &form_, kMargin, top, kButtonRowWidth, kControlHeight);
  addItemBt_->SetCaption("Add Item");
  addItemBt_->SetOnClick(handlers.AddItemClick);
  deleteItemBt_ = PlaceControl<TButton>(form_, "DeleteItemBt", &form_, 2 * kMargin + kButtonRowWidth, top,
                                        kButtonRowWidth, kControlHeight);
  deleteItemBt_->SetCaption("Delete Item");
  deleteItemBt_->SetOnClick(handlers.DeleteItemClick);
  top += kLineHeight;

  const int panelHeight = panelRows * kRowHeight;
  itemCtrlPanel_ = PlaceControl<TPanel>(form_, "ItemCtrlPanel", &form_, 0, top, kFormWidth, panelHeight);
  itemCtrlPanel_->SetBevelOuter(TPanelBevel::bvNone);
  itemCtrlPanel_->SetAnchors(kStretched);
  sourceEd_ =
      PlaceSourceRow(form_, itemCtrlPanel_, "SourceEd", "SourceBt", "SourceLab", "Source:", 0, 0, handlers.SourceClick)
          .Edit;
  return top + panelHeight;
}

void TSourceEntryListPart::ForgetEntry() {
  currentIndex_ = -1;
  entries_.ShowEntry(-1);
  itemCtrlPanel_->SetVisible(false);
  deleteItemBt_->SetEnabled(false);
}

void TSourceEntryListPart::Refill() {
  int32_t selected = list_->ItemIndex();
  TStrings& lines = list_->Items();
  lines.BeginUpdate();
  lines.Clear();
  // The generator's extra "new Source" slot gets no line.
  for (int32_t i = 0; i < entries_.EntryCount(); ++i)
    lines.Add(EntryLine(entries_.EntrySlotName(i), entries_.EntrySource(i)));
  lines.EndUpdate();
  if (selected >= lines.Count()) selected = lines.Count() - 1;
  SelectEntry(selected);
}

void TSourceEntryListPart::SelectEntry(int32_t index) {
  if (index < 0) {
    ForgetEntry();
    list_->SetItemIndex(-1);
  } else {
    TItem2D* source = entries_.EntrySource(index);
    currentIndex_ = index;
    entries_.ShowEntry(index);
    list_->SetItemIndex(index);
    sourceEd_->SetText(SourceCaption(source));
    itemCtrlPanel_->SetVisible(true);
    deleteItemBt_->SetEnabled(true);
  }
  addItemBt_->SetEnabled(entries_.CanAddEntry());
}

void TSourceEntryListPart::SelectionChanged() { SelectEntry(list_->ItemIndex()); }

void TSourceEntryListPart::AddItem() {
  const int32_t index = entries_.AddEntry();
  if (index < 0) return;  // at the limit
  form_.UpdateControls();
  SelectEntry(index);
}

void TSourceEntryListPart::DeleteItem() {
  // Also when the deletion fails, the entries may have changed under the form: it shows them as
  // they are before the error goes on, so that it keeps no entry that is gone.
  const TScopeExit update([this] { form_.UpdateControls(); });
  entries_.DeleteEntry(currentIndex_);
}

void TSourceEntryListPart::PickSource() {
  if (currentIndex_ < 0) {
    entries_.EntryCount();  // the bound item's class is checked all the same
    return;
  }
  TItem2D* chosen = nullptr;
  if (!tsq::PickSource(entries_.EntrySource(currentIndex_), form_.Item(), allowNone_, chosen)) return;
  // Without "- no Source -" an entry keeps its source once it has one.
  if (chosen == nullptr && !allowNone_) return;
  entries_.SetEntrySource(currentIndex_, chosen);
  form_.UpdateControls();
}

}  // namespace tsq
