/*
 * Keeps position, range and steps as integers and copies them into the adjustment of a GTK scale
 * once that exists. Changes by the program go through ApplyRange, which marks them with
 * settingFromCode_ so that they are not reported as the user's. Drags and handled keys arrive
 * through the value-changed signal at HandleValueChanged, which stores the position, then calls
 * PositionChanged and Changed. Values set before the widget exists are picked up by CreateWidget,
 * and the ticks by ConnectSignals.
 */
#include "kit/track_bar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "foundation/exceptions.h"
#include "kit/callback_guard.h"
#include "kit/change_guard.h"
#include "kit/key_codes.h"

namespace tsq {
namespace {

void ValueChangedCallback(GtkRange*, gpointer data) {
  auto* bar = static_cast<TTrackBar*>(data);
  GuardCallback([&] { bar->HandleValueChanged(); });
}

}  // namespace

TTrackBar::TTrackBar(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  SetCanFocus(true);
}

void TTrackBar::SetOrientation(TTrackBarOrientation orientation) {
  // CreateWidget picks the scale's class by orientation, so a later change is refused; setting the
  // same value again is accepted.
  if (HandleAllocated() && orientation != orientation_)
    throw EInvalidOperation("the orientation of a track bar is set before it is shown");
  orientation_ = orientation;
}

GtkWidget* TTrackBar::CreateWidget() {
  // The final 0 is the adjustment's page size; a larger one would stop the slider that far short
  // of max_.
  GtkObject* adjustment = gtk_adjustment_new(position_, min_, max_, lineSize_, pageSize_, 0);
  GtkWidget* scale = orientation_ == TTrackBarOrientation::trHorizontal ? gtk_hscale_new(GTK_ADJUSTMENT(adjustment))
                                                                         : gtk_vscale_new(GTK_ADJUSTMENT(adjustment));
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  gtk_scale_set_digits(GTK_SCALE(scale), 0);
  // Whole positions only, as the user moves it.
  gtk_range_set_round_digits(GTK_RANGE(scale), 0);
  return scale;
}

void TTrackBar::ConnectSignals() {
  TControl::ConnectSignals();
  ApplyTicks();
  g_signal_connect(Widget(), "value-changed", G_CALLBACK(ValueChangedCallback), this);
}

// An end moved past the other takes it along: with 0..10, SetMin(15) gives 15..15.
void TTrackBar::SetMin(int min) { SetRange(min, std::max(min, max_)); }
void TTrackBar::SetMax(int max) { SetRange(std::min(min_, max), max); }

// A max below min is raised to min. Position 8 under a new range 0..5 becomes 5, and
// PositionChanged runs only after the widget has the new range; Changed does not run.
void TTrackBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  const int before = position_;
  position_ = std::clamp(position_, min_, max_);
  ApplyRange();
  ApplyTicks();
  if (position_ != before) PositionChanged();
}

void TTrackBar::SetPosition(int position) {
  const int before = position_;
  position_ = std::clamp(position, min_, max_);
  ApplyRange();
  if (position_ != before) PositionChanged();
}

void TTrackBar::SetPageSize(int pageSize) {
  pageSize_ = pageSize;
  ApplyRange();
}

void TTrackBar::SetLineSize(int lineSize) {
  lineSize_ = lineSize;
  ApplyRange();
}

void TTrackBar::SetFrequency(int frequency) {
  frequency_ = frequency;
  ApplyTicks();
}

void TTrackBar::SetTickStyle(TTickStyle style) {
  tickStyle_ = style;
  ApplyTicks();
}

void TTrackBar::ApplyRange() {
  if (!HandleAllocated()) return;
  // gtk_adjustment_configure emits value-changed before it returns, so the flag must be up during
  // the call.
  TChangeGuard guard(settingFromCode_);
  GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(Handle()));
  gtk_adjustment_configure(adjustment, position_, min_, max_, lineSize_, pageSize_, 0);
}

int TTrackBar::TickCount() const {
  if (tickStyle_ == TTickStyle::tsNone || frequency_ <= 0) return 0;
  // The division rounds down: 0..10 with frequency 3 gives 4 marks, at 0, 3, 6 and 9, and none at
  // the maximum.
  return (max_ - min_) / frequency_ + 1;
}

void TTrackBar::ApplyTicks() {
  if (!HandleAllocated()) return;
  GtkScale* scale = GTK_SCALE(Handle());
  gtk_scale_clear_marks(scale);
  int count = TickCount();
  GtkPositionType side = orientation_ == TTrackBarOrientation::trHorizontal ? GTK_POS_BOTTOM : GTK_POS_RIGHT;
  for (int i = 0; i < count; ++i) gtk_scale_add_mark(scale, min_ + i * frequency_, side, nullptr);
}

void TTrackBar::HandleValueChanged() {
  double value = gtk_range_get_value(GTK_RANGE(Handle()));
  int position = static_cast<int>(std::lround(value));
  // A repeat of the same whole position is no change for the user. Under settingFromCode_ the
  // value is stored silently, since the setters call PositionChanged themselves.
  if (position == position_ && !settingFromCode_) return;
  position_ = position;
  if (settingFromCode_) return;
  PositionChanged();
  Changed();
}

void TTrackBar::KeyDown(uint32_t& key, TShiftState shift) {
  TControl::KeyDown(key, shift);
  if (key == 0 || !shift.Empty()) return;
  // A vertical track keeps GTK's bindings: its minimum lies at the top, where Up goes.
  if (orientation_ != TTrackBarOrientation::trHorizontal) return;
  switch (key) {
    case kKeyRight: case kKeyPadRight: case kKeyUp: case kKeyPadUp: MoveByUser(position_ + lineSize_); break;
    case kKeyLeft: case kKeyPadLeft: case kKeyDown: case kKeyPadDown: MoveByUser(position_ - lineSize_); break;
    case kKeyPageUp: MoveByUser(position_ + pageSize_); break;
    case kKeyPageDown: MoveByUser(position_ - pageSize_); break;
    case kKeyHome: MoveByUser(min_); break;
    case kKeyEnd: MoveByUser(max_); break;
    default: return;
  }
  // Zero marks the key as handled, even when the position was already at its end and did not move.
  key = 0;
}

void TTrackBar::MoveByUser(int position) {
  // A step past an end stops there: from 9 in 0..10, a page of 2 gives 10.
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  // Through the widget's value, as a drag of the slider goes: HandleValueChanged follows.
  gtk_range_set_value(GTK_RANGE(Handle()), position);
}

void TTrackBar::Changed() {
  if (onChange_) onChange_(this);
}

}  // namespace tsq
