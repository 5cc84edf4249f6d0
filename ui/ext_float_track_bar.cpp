#include "ui/ext_float_track_bar.h"

#include <cmath>

namespace tsq {
namespace {

constexpr int kSpinEditWidth = 60;  // at least

}  // namespace

int32_t RoundHalfEven(double value) {
  // The default rounding mode of the floating-point environment rounds ties to even.
  return static_cast<int32_t>(std::nearbyint(value));
}

int DecimalPlacesOf(int32_t multiplier) {
  int places = 0;
  while (multiplier > 1) {
    multiplier /= 10;
    ++places;
  }
  return places;
}

TAttachedFloatSpinEdit::TAttachedFloatSpinEdit(TComponent* owner) : TFloatSpinEdit(owner) {}

TAttachedFloatSpinEdit::~TAttachedFloatSpinEdit() {
  // An owner that is being freed has let go of its components already (Owner() is nullptr).
  if (auto* bar = dynamic_cast<TCustomExtFloatTrackBar*>(Owner())) bar->SpinEditDestroyed(this);
}

void TAttachedFloatSpinEdit::Changed() {
  TFloatSpinEdit::Changed();
  if (auto* bar = dynamic_cast<TCustomExtFloatTrackBar*>(Owner())) bar->SpinEditChanged(Value());
}

TCustomExtFloatTrackBar::TCustomExtFloatTrackBar(TComponent* owner) : TTrackBar(owner) {
  SetTickStyle(TTickStyle::tsNone);
  SetPageSize(1);
  SetMultiplier(1000);
  spinEdit_ = new TAttachedFloatSpinEdit(this);
  ConfigureSpinEdit();
  spinEdit_->SetMinValue(MinValue());
  spinEdit_->SetMaxValue(MaxValue());
  spinEdit_->SetValue(Value());
}

TCustomExtFloatTrackBar::~TCustomExtFloatTrackBar() {
  if (spinEdit_ != nullptr) FreeComponent(spinEdit_);
}

void TCustomExtFloatTrackBar::SetMinValue(double value) {
  if (spinEdit_ != nullptr) spinEdit_->SetMinValue(value);
  if (value != MinValue()) SetMin(RoundHalfEven(multiplier_ * value));
  SpinEditWidthMayChange();
}

void TCustomExtFloatTrackBar::SetMaxValue(double value) {
  if (spinEdit_ != nullptr) spinEdit_->SetMaxValue(value);
  if (value != MaxValue()) SetMax(RoundHalfEven(multiplier_ * value));
  SpinEditWidthMayChange();
}

void TCustomExtFloatTrackBar::SetValue(double value) {
  if (spinEdit_ != nullptr) spinEdit_->SetValue(value);
  if (value != Value()) SetPosition(RoundHalfEven(multiplier_ * value));
}

void TCustomExtFloatTrackBar::SetMultiplier(int32_t multiplier) {
  if (multiplier == 0 || multiplier == multiplier_) return;
  const double minValue = MinValue();
  const double maxValue = MaxValue();
  const double value = Value();
  multiplier_ = multiplier;
  SetMinValue(minValue);
  SetMaxValue(maxValue);
  SetValue(value);
  ConfigureSpinEdit();
}

void TCustomExtFloatTrackBar::ConfigureSpinEdit() {
  if (spinEdit_ == nullptr) return;
  spinEdit_->SetIncrement(1.0 / multiplier_);
  spinEdit_->SetDecimalPlaces(DecimalPlacesOf(multiplier_));
  SpinEditWidthMayChange();
}

// The range and the decimals decide the spin edit's width; one that is placed already follows.
void TCustomExtFloatTrackBar::SpinEditWidthMayChange() {
  if (spinEdit_ != nullptr && Parent() != nullptr) PlaceSpinEdit();
}

// Two-digit values with three decimals ("20.000", "-20.000") need more than 60 pixels.
int TCustomExtFloatTrackBar::SpinEditWidth() const {
  if (spinEdit_ == nullptr) return kSpinEditWidth;
  return std::max(kSpinEditWidth, spinEdit_->NaturalWidth());
}

void TCustomExtFloatTrackBar::SetBoundsWithSpinEdit(int left, int top, int width, int height) {
  SetBounds(left, top, std::max(width - SpinEditWidth(), 0), height);
}

void TCustomExtFloatTrackBar::SetParent(TControl* parent) {
  TTrackBar::SetParent(parent);
  PlaceSpinEdit();
}

void TCustomExtFloatTrackBar::SetVisible(bool visible) {
  TTrackBar::SetVisible(visible);
  if (spinEdit_ != nullptr) spinEdit_->SetVisible(visible);
}

void TCustomExtFloatTrackBar::EnabledChanged() {
  TTrackBar::EnabledChanged();
  if (spinEdit_ != nullptr) spinEdit_->SetEnabled(Enabled());
}

void TCustomExtFloatTrackBar::BoundsChanged() {
  TTrackBar::BoundsChanged();
  PlaceSpinEdit();
}

// Against the track bar's right edge and as high as it, so that both share their centre line.
void TCustomExtFloatTrackBar::PlaceSpinEdit() {
  if (spinEdit_ == nullptr) return;
  spinEdit_->SetParent(Parent());
  spinEdit_->SetVisible(Visible());
  spinEdit_->SetBounds(Left() + Width(), Top(), SpinEditWidth(), Height());
}

void TCustomExtFloatTrackBar::Changed() {
  TTrackBar::Changed();
  if (spinEdit_ != nullptr) spinEdit_->SetValue(Value());
}

void TCustomExtFloatTrackBar::PositionChanged() {
  TTrackBar::PositionChanged();
  if (spinEdit_ != nullptr) spinEdit_->SetValue(Value());
}

void TCustomExtFloatTrackBar::SpinEditChanged(double value) {
  const int before = Position();
  SetValue(value);
  // The track moved because of the user's typing: that is a change by the user.
  if (Position() != before) Changed();
}

void TCustomExtFloatTrackBar::SpinEditDestroyed(TAttachedFloatSpinEdit* spinEdit) {
  if (spinEdit == spinEdit_) spinEdit_ = nullptr;
}

}  // namespace tsq
