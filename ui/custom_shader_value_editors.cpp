// The value edits of the selected uniform, built for its type, and the track bar that moves the
// value of the edit last entered.
#include <cmath>
#include <limits>

#include "foundation/format.h"
#include "foundation/gui_dispatch.h"
#include "items/custom_shader_uniform.h"
#include "kit/check_box.h"
#include "kit/desktop_font.h"
#include "kit/edit.h"
#include "kit/panel.h"
#include "kit/track_bar.h"
#include "ui/custom_shader_key_filters.h"
#include "ui/custom_shader_settings_form.h"

namespace tsq {
namespace {

constexpr int kEditGap = 4;
constexpr int kRowHeight = 24;
constexpr int kEditHeight = 21;
// More positions than a slider of a few hundred pixels can tell apart are of no use, and the
// track bar's integer positions must hold every one of them.
constexpr double kMaxTrackBarPositions = 1e6;

struct TEditorLayout {
  int columns = 0;
  int rows = 0;
};

TEditorLayout LayoutOf(TUniformType type) {
  switch (type) {
    case utFloat: case utInt: case utDouble: return {1, 1};
    case utVec2: case utIVec2: case utDVec2: return {2, 1};
    case utVec3: case utIVec3: case utDVec3: return {3, 1};
    case utVec4: case utIVec4: case utDVec4: return {4, 1};
    case utMat2: case utIMat2: case utDMat2: return {2, 2};
    case utMat3: case utIMat3: case utDMat3: return {3, 3};
    case utMat4: case utIMat4: case utDMat4: return {4, 4};
    case utUnknown: break;
  }
  return {};
}

std::string ElementText(const TUniformValue& value, int index) {
  switch (UniformGroupOf(value.UniformType)) {
    case TUniformGroup::ugFloat: return Format("%.3f", static_cast<double>(value.Float(index)));
    case TUniformGroup::ugDouble: return Format("%.3f", value.Double(index));
    case TUniformGroup::ugInteger: return Format("%d", value.Integer(index));
    case TUniformGroup::ugNone: break;
  }
  return {};
}

bool FitsTrackBar(double position) {
  return position >= std::numeric_limits<int>::min() && position <= std::numeric_limits<int>::max();
}

}  // namespace

void TCustomShaderSettingsForm::FreeValueEditors() {
  valueEdit_ = nullptr;
  if (trackBarPanel_ != nullptr) trackBarPanel_->SetVisible(false);
  // Copied first: freeing a control changes nothing here, but the list must not be walked
  // while it is emptied.
  std::vector<TEdit*> edits;
  edits.swap(valueEdits_);
  for (TEdit* edit : edits) FreeComponent(edit);
  editorType_ = utUnknown;
}

void TCustomShaderSettingsForm::BuildValueEditors(const TUniformValue& value) {
  FreeValueEditors();
  const TEditorLayout layout = LayoutOf(value.UniformType);
  editorType_ = value.UniformType;
  if (layout.columns == 0) return;
  uniformTransposeCB_->SetChecked(value.Transpose);
  const bool integer = UniformGroupOf(value.UniformType) == TUniformGroup::ugInteger;
  const int width = (uniformValuePanel_->Width() - kEditGap * layout.columns + kEditGap) / layout.columns;
  int element = 0;
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column, ++element) {
      auto* edit = new TEdit(this);
      edit->SetName(Format("UniformValueEd%d", element));
      // Made after the form's layout was scaled for the desktop's font: scaled alike.
      edit->SetBounds(column * (width + kEditGap), ScaleToFont((row + 1) * kRowHeight), width, ScaleToFont(kEditHeight));
      edit->SetTag(element);
      edit->SetText(ElementText(value, element));
      edit->SetOnKeyPress(integer ? IntegerKeyFilter : FloatKeyFilter);
      edit->SetOnChange([this](TComponent* sender) { ElementEdChange(sender); });
      edit->SetOnEnter([this](TComponent* sender) { ElementEdEnter(sender); });
      edit->SetParent(uniformValuePanel_);
      valueEdits_.push_back(edit);
    }
  }
}

void TCustomShaderSettingsForm::QueueEditorRebuild() {
  std::weak_ptr<bool> alive = alive_;
  GuiDispatcher().Queue([this, alive] {
    // The form may be gone, or the uniform let go of, by the time this runs.
    if (alive.expired() || !*alive.lock() || currentUniform_ == nullptr) return;
    if (currentUniform_->Value().UniformType != editorType_) BuildValueEditors(currentUniform_->Value());
  });
}

void TCustomShaderSettingsForm::ElementEdEnter(TComponent* sender) {
  auto* edit = dynamic_cast<TEdit*>(sender);
  if (edit == nullptr) return;
  valueEdit_ = edit;
  trackBarPanel_->SetVisible(true);
  ElementEdChange(edit);
  ApplyTrackBarRange();
}

void TCustomShaderSettingsForm::ElementEdChange(TComponent* sender) {
  auto* edit = dynamic_cast<TEdit*>(sender);
  if (edit == nullptr || currentUniform_ == nullptr) return;
  TUniformValue value = currentUniform_->Value();
  const int element = static_cast<int>(edit->Tag());
  if (value.UniformType != editorType_) {
    // The edits were built for another type; they are rebuilt, not written through. Not now:
    // this edit is the one whose change is running.
    QueueEditorRebuild();
    return;
  }
  double parsed = 0;
  switch (UniformGroupOf(value.UniformType)) {
    case TUniformGroup::ugFloat: {
      const auto number = ParseFloatText(edit->Text());
      if (!number || !std::isfinite(static_cast<float>(*number))) {
        edit->Font().SetColor(clRed);
        return;
      }
      value.SetFloat(element, static_cast<float>(*number));
      parsed = *number;
      integerValue_ = false;
      break;
    }
    case TUniformGroup::ugDouble: {
      const auto number = ParseFloatText(edit->Text());
      if (!number) {
        edit->Font().SetColor(clRed);
        return;
      }
      value.SetDouble(element, *number);
      parsed = *number;
      integerValue_ = false;
      break;
    }
    case TUniformGroup::ugInteger: {
      const auto number = ParseIntegerText(edit->Text());
      if (!number) {
        edit->Font().SetColor(clRed);
        return;
      }
      value.SetInteger(element, *number);
      parsed = *number;
      integerValue_ = true;
      break;
    }
    case TUniformGroup::ugNone:
      return;
  }
  currentUniform_->SetValue(value);
  trackBarValue_ = parsed;
  trackBarReady_ = false;
  ApplyTrackBarRange();
  trackBarReady_ = true;
  edit->Font().SetColor(clBlack);
}

void TCustomShaderSettingsForm::TrackBarMinEdChange(TComponent*) { ReadTrackBarEdits(); }

void TCustomShaderSettingsForm::TrackBarMaxEdKeyPress(TComponent* sender, char& key) { FloatKeyFilter(sender, key); }

void TCustomShaderSettingsForm::ReadTrackBarEdits() {
  const auto min = ParseFloatText(trackBarMinEd_->Text());
  const auto max = ParseFloatText(trackBarMaxEd_->Text());
  const auto step = ParseFloatText(trackBarStepEd_->Text());
  trackBarValid_ = min && max && step;
  if (trackBarValid_) {
    trackBarMin_ = *min;
    trackBarMax_ = *max;
    trackBarStep_ = *step;
    // A step of 0 or below has no positions, and a range must map onto the track bar's
    // integers: otherwise the track bar stays as it is.
    const double first = std::floor(trackBarMin_ / trackBarStep_);
    const double last = std::ceil(trackBarMax_ / trackBarStep_);
    trackBarValid_ = trackBarStep_ > 0 && trackBarMin_ <= trackBarMax_ && std::isfinite(first) &&
                     std::isfinite(last) && FitsTrackBar(first) && FitsTrackBar(last) &&
                     last - first <= kMaxTrackBarPositions;
  }
  const TColor color = trackBarValid_ ? clBlack : clRed;
  trackBarMinEd_->Font().SetColor(min && trackBarValid_ ? color : clRed);
  trackBarMaxEd_->Font().SetColor(max && trackBarValid_ ? color : clRed);
  trackBarStepEd_->Font().SetColor(step && trackBarValid_ ? color : clRed);
  ApplyTrackBarRange();
}

void TCustomShaderSettingsForm::ApplyTrackBarRange() {
  if (!trackBarValid_) return;
  const int first = static_cast<int>(std::floor(trackBarMin_ / trackBarStep_));
  const int last = static_cast<int>(std::ceil(trackBarMax_ / trackBarStep_));
  valueTrackBar_->SetRange(first, last);
  // A value outside the range stands at its end; its quotient may lie beyond any integer.
  double position = std::round(trackBarValue_ / trackBarStep_);
  if (!(position >= first)) position = first;
  if (position > last) position = last;
  valueTrackBar_->SetPosition(static_cast<int>(position));
}

void TCustomShaderSettingsForm::ValueTrackBarChange(TComponent*) {
  if (!trackBarValid_ || !trackBarReady_ || valueEdit_ == nullptr) return;
  trackBarValue_ = valueTrackBar_->Position() * trackBarStep_;
  std::string text;
  if (integerValue_)
    text = Format("%.0f", std::round(trackBarValue_));
  else if (UniformGroupOf(editorType_) == TUniformGroup::ugFloat)
    text = ShortestText(static_cast<float>(trackBarValue_));
  else
    text = ShortestText(trackBarValue_);
  valueEdit_->SetText(text);
  ElementEdChange(valueEdit_);
}

}  // namespace tsq
