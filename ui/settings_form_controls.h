#pragma once
// The pieces the stored layouts of the filter and generator forms are made of: rows of a label
// above its control across the form's width, a read-only source edit with its "..." button,
// float track bars, check boxes and boxes whose lines carry values; and what their handlers
// share (the value of a chosen line, the caption of a source, asking the item picker).
#include <functional>
#include <string>
#include <vector>

#include "kit/form.h"
#include "kit/strings.h"
#include "ui/ext_float_track_bar.h"

namespace tsq {

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TItem;
class TItem2D;
class TLabel;

namespace settings_layout {

constexpr int kFormWidth = 320;
constexpr int kMargin = 8;
constexpr int kLabelHeight = 16;
constexpr int kControlHeight = 28;
// A label and its control.
constexpr int kRowHeight = kLabelHeight + kControlHeight + 4;
// A control without a label of its own (a check box).
constexpr int kLineHeight = kControlHeight + 4;
constexpr int kButtonWidth = 28;
// What a float track bar leaves for the spin edit at its right, at least.
constexpr int kSpinEditWidth = 60;

using THandler = std::function<void(TComponent* sender)>;

// A handler that calls a member of the form.
template <class Form>
THandler Bind(Form& form, void (Form::*handler)(TComponent*)) {
  return [&form, handler](TComponent* sender) { (form.*handler)(sender); };
}

TLabel* PlaceLabel(TForm& form, TControl* parent, const std::string& name, const std::string& caption, int top,
                   int width = kFormWidth - 2 * kMargin);

// A float track bar with the multiplier 1000 under its label; returns the bar.
TExtFloatTrackBar* PlaceFloatTrackBar(TForm& form, TControl* parent, const std::string& name,
                                      const std::string& labelName, const std::string& caption, int tag, int top,
                                      double minValue, double maxValue, THandler onChange,
                                      int width = kFormWidth - 2 * kMargin);

// A read-only edit under its label with the "..." button at its right.
struct TSourceRow {
  TEdit* Edit = nullptr;
  TButton* Button = nullptr;
};
TSourceRow PlaceSourceRow(TForm& form, TControl* parent, const std::string& editName, const std::string& buttonName,
                          const std::string& labelName, const std::string& caption, int tag, int top,
                          THandler onClick, int width = kFormWidth - 2 * kMargin);

TCheckBox* PlaceCheckBox(TForm& form, TControl* parent, const std::string& name, const std::string& caption,
                         int left, int top, int width, THandler onChange);

// A combo box under its label; csDropDown lets the user type a text that chooses no line.
TComboBox* PlaceComboBox(TForm& form, TControl* parent, const std::string& name, const std::string& labelName,
                         const std::string& caption, int tag, int top, bool dropDownList, THandler onChange,
                         int width = kFormWidth - 2 * kMargin);

}  // namespace settings_layout

// Fills a box with lines and their objects, in one update of its lines.
void FillLines(TComboBox& box, const std::vector<std::string>& names, const std::vector<TStrings::TObject>& objects);
// Selects the first line holding the object; none holds it: the selection stays.
void SelectObject(TComboBox& box, TStrings::TObject object);
// The object of the chosen line; false when no line is chosen (a text typed into the box).
bool ChosenObject(const TComboBox& box, TStrings::TObject& object);

// The caption of a source, empty for none.
std::string SourceCaption(const TItem2D* source);

// Asks the item picker for a source of consumer, current preselected. True on OK, with chosen
// the picked item (nullptr for "- no Source -" or no line).
bool PickSource(TItem* current, TItem* consumer, bool allowNone, TItem2D*& chosen);

}  // namespace tsq
