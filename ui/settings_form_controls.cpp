/*
 * Builds the rows of labelled controls that settings forms are made of and handles the choices
 * made in them. The placing functions work from the top and width they are given and keep no
 * running position, so a form stacks its rows by advancing top itself. The functions outside
 * settings_layout work on controls already placed: they tie combo box lines to objects and pass a
 * source choice through the one shared SelectItemForm.
 */
#include "ui/settings_form_controls.h"

#include "items/item_2d.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/modal_result.h"
#include "ui/select_item_form.h"

namespace tsq {
namespace settings_layout {

namespace {

const TAnchors kStretched{TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight};

}  // namespace

TLabel* PlaceLabel(TForm& form, TControl* parent, const std::string& name, const std::string& caption, int top,
                   int width) {
  auto* label = PlaceControl<TLabel>(form, name, parent, kMargin, top, width, kLabelHeight);
  label->SetCaption(caption);
  return label;
}

TExtFloatTrackBar* PlaceFloatTrackBar(TForm& form, TControl* parent, const std::string& name,
                                      const std::string& labelName, const std::string& caption, int tag, int top,
                                      double minValue, double maxValue, THandler onChange, int width) {
  PlaceLabel(form, parent, labelName, caption, top, width);
  // This width is provisional, 304 - 60 = 244 at the default width; SetBoundsWithSpinEdit below
  // lays out the bar again over the whole row once its range is known.
  auto* bar = PlaceControl<TExtFloatTrackBar>(form, name, parent, kMargin, top + kLabelHeight,
                                              width - kSpinEditWidth, kControlHeight);
  bar->SetMultiplier(1000);
  // The upper bound first: the track's own range starts at 0 .. 10 and a lower bound above its
  // upper one would drag that along.
  bar->SetMaxValue(maxValue);
  bar->SetMinValue(minValue);
  // The range decides how wide the spin edit is; the track takes the rest of the row.
  bar->SetBoundsWithSpinEdit(kMargin, top + kLabelHeight, width, kControlHeight);
  bar->SetTag(tag);
  bar->SetOnChange(std::move(onChange));
  return bar;
}

TSourceRow PlaceSourceRow(TForm& form, TControl* parent, const std::string& editName, const std::string& buttonName,
                          const std::string& labelName, const std::string& caption, int tag, int top,
                          THandler onClick, int width) {
  PlaceLabel(form, parent, labelName, caption, top, width);
  TSourceRow row;
  // At the default width of 304 the edit is 304 - 28 - 4 = 272 wide and ends at 280, while the
  // button starts at 8 + 304 - 28 = 284, which leaves a gap of 4.
  row.Edit = PlaceControl<TEdit>(form, editName, parent, kMargin, top + kLabelHeight, width - kButtonWidth - 4,
                                 kControlHeight);
  row.Edit->SetReadOnly(true);
  row.Edit->SetAnchors(kStretched);
  row.Button = PlaceControl<TButton>(form, buttonName, parent, kMargin + width - kButtonWidth, top + kLabelHeight,
                                     kButtonWidth, kControlHeight);
  row.Button->SetCaption("...");
  row.Button->SetTag(tag);
  // Without the left anchor the button keeps its width and moves with the right edge, so the gap
  // stays the same while the edit stretches.
  row.Button->SetAnchors({TAnchorKind::akTop, TAnchorKind::akRight});
  row.Button->SetOnClick(std::move(onClick));
  return row;
}

TCheckBox* PlaceCheckBox(TForm& form, TControl* parent, const std::string& name, const std::string& caption,
                         int left, int top, int width, THandler onChange) {
  auto* box = PlaceControl<TCheckBox>(form, name, parent, left, top, width, kControlHeight);
  box->SetCaption(caption);
  box->SetOnChange(std::move(onChange));
  return box;
}

TComboBox* PlaceComboBox(TForm& form, TControl* parent, const std::string& name, const std::string& labelName,
                         const std::string& caption, int tag, int top, bool dropDownList, THandler onChange,
                         int width) {
  PlaceLabel(form, parent, labelName, caption, top, width);
  auto* box = PlaceControl<TComboBox>(form, name, parent, kMargin, top + kLabelHeight, width, kControlHeight);
  box->SetStyle(dropDownList ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown);
  box->SetTag(tag);
  box->SetAnchors(kStretched);
  box->SetOnChange(std::move(onChange));
  return box;
}

}  // namespace settings_layout

void FillLines(TComboBox& box, const std::vector<std::string>& names, const std::vector<TStrings::TObject>& objects) {
  TStrings& lines = box.Items();
  lines.BeginUpdate();
  lines.Clear();
  // Stops at the end of the shorter vector, so three names with two objects give two lines and
  // nothing is read past the end.
  for (size_t i = 0; i < names.size() && i < objects.size(); ++i) lines.AddObject(names[i], objects[i]);
  lines.EndUpdate();
}

void SelectObject(TComboBox& box, TStrings::TObject object) {
  const int index = box.Items().IndexOfObject(object);
  if (index >= 0) box.SetItemIndex(index);
}

bool ChosenObject(const TComboBox& box, TStrings::TObject& object) {
  const int index = box.ItemIndex();
  // On false the caller's object stays untouched, so the result has to be tested before the object
  // is used.
  if (index < 0 || index >= box.Items().Count()) return false;
  object = box.Items().Objects(index);
  return true;
}

std::string SourceCaption(const TItem2D* source) { return source == nullptr ? std::string() : source->Caption(); }

// The result and the pointer answer different questions: true with a null chosen means the user
// confirmed having no source, while false means nothing was decided and chosen keeps its old
// value. A picker that does not exist counts as a cancelled one.
bool PickSource(TItem* current, TItem* consumer, bool allowNone, TItem2D*& chosen) {
  if (SelectItemForm == nullptr) return false;
  if (SelectItemForm->ShowSelect(current, consumer, allowNone) != mrOk) return false;
  chosen = SelectItemForm->SelectedItem();
  return true;
}

}  // namespace tsq
