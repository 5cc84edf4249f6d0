/*
 * Lays out five track bars for a level filter and carries values both ways. UpdateControls copies
 * the filter's values to the bars; a moved bar comes back through LowTBChange, which writes one
 * value and then refreshes everything. The Tag links the two directions: it is the index in kRows,
 * in bars_ and in the values array, and the case in the switch.
 */
#include "ui/level_filter_settings_form.h"

#include "foundation/format.h"
#include "items/level_filter.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TLevelFilterSettingsForm* LevelFilterSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TLevelFilterSettingsForm> kLayout(&TLevelFilterSettingsForm::BuildLayout);

struct TBarRow {
  const char* name;
  const char* labelName;
  const char* caption;
};

// In Tag order.
constexpr TBarRow kRows[] = {
    {"LowTB", "LowLab", "Low:"},
    {"MiddleTB", "MiddleLab", "Middle:"},
    {"HighTB", "HighLab", "High:"},
    {"OutputMinTB", "OutputMinLab", "OutputMin:"},
    {"OutputMaxTB", "OutputMaxLab", "OutputMax:"},
};

}  // namespace

// The base layout goes first, as the rows start below it at ContentTop and the name and caption
// are then set for this form.
void TLevelFilterSettingsForm::BuildLayout(TLevelFilterSettingsForm& form) {
  TFilterSettingsForm::BuildLayout(form);
  form.SetName("LevelFilterSettingsForm");
  form.SetCaption("LevelFilterSettingsForm");
  const THandler onChange = Bind(form, &TLevelFilterSettingsForm::LowTBChange);
  int top = TFilterSettingsForm::ContentTop;
  for (int tag = 0; tag < 5; ++tag) {
    const TBarRow& row = kRows[tag];
    form.bars_[tag] = PlaceFloatTrackBar(form, &form, row.name, row.labelName, row.caption, tag, top, 0, 1, onChange);
    top += kRowHeight;
  }
  // The label is fetched by its name, so this string must stay equal to the labelName of the
  // middle row in kRows.
  form.middleLab_ = dynamic_cast<TLabel*>(form.FindComponent("MiddleLab"));
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void TLevelFilterSettingsForm::UpdateControls() {
  TFilterSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  auto& filter = ItemAs<TLevelFilter>();
  const float values[] = {filter.Low(), filter.Middle(), filter.High(), filter.OutputMin(), filter.OutputMax()};
  for (int tag = 0; tag < 5; ++tag) bars_[tag]->SetValue(values[tag]);
  // With Low 0.2, Middle 0.3 and High 0.6 the place is 0.1 / 0.4 = 0.25.
  const double place = (double{filter.Middle()} - filter.Low()) / (double{filter.High()} - filter.Low());
  middleLab_->SetCaption("Middle (" + Format("%.3f", place) + "%):");
}

void TLevelFilterSettingsForm::LowTBChange(TComponent* sender) {
  auto& filter = ItemAs<TLevelFilter>();
  auto* bar = dynamic_cast<TExtFloatTrackBar*>(sender);
  if (bar == nullptr) return;
  const auto value = static_cast<float>(bar->Value());
  switch (bar->Tag()) {
    case 0: filter.SetLow(value); break;
    case 1: filter.SetMiddle(value); break;
    case 2: filter.SetHigh(value); break;
    case 3: filter.SetOutputMin(value); break;
    case 4: filter.SetOutputMax(value); break;
    default: return;
  }
  // All bars are read back, not only the moved one, because the setters may have adjusted the
  // value, and the middle's label depends on three of them.
  UpdateControls();
}

}  // namespace tsq
