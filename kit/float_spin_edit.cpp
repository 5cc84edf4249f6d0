/*
 * Wraps a GTK spin button around a value, bounds, step and decimals held in fields, which can be
 * set before the widget exists. The setters change the fields and call Apply, which pushes them
 * all to the widget if there is one. The user's changes come back through HandleValueChanged.
 */
#include "kit/float_spin_edit.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "kit/callback_guard.h"
#include "kit/change_guard.h"

namespace tsq {
namespace {

void ValueChangedCallback(GtkSpinButton*, gpointer data) {
  auto* edit = static_cast<TFloatSpinEdit*>(data);
  GuardCallback([&] { edit->HandleValueChanged(); });
}

}  // namespace

TFloatSpinEdit::TFloatSpinEdit(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  SetCanFocus(true);
}

GtkWidget* TFloatSpinEdit::CreateWidget() {
  // The page size is 0 because a larger one would keep the value that far below the maximum.
  GtkObject* adjustment = gtk_adjustment_new(value_, minValue_, maxValue_, increment_, increment_ * 10, 0);
  GtkWidget* spin = gtk_spin_button_new(GTK_ADJUSTMENT(adjustment), increment_, static_cast<guint>(decimalPlaces_));
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), FALSE);
  // Typed text that is no number or lies outside the bounds leaves the value as it was.
  gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(spin), GTK_UPDATE_IF_VALID);
  return spin;
}

void TFloatSpinEdit::ConnectSignals() {
  TControl::ConnectSignals();
  g_signal_connect(Widget(), "value-changed", G_CALLBACK(ValueChangedCallback), this);
}

void TFloatSpinEdit::SetMinValue(double value) {
  minValue_ = value;
  // The other bound gives way, as std::clamp needs minimum <= maximum: with 0 to 100, a minimum of
  // 150 makes both bounds and the value 150.
  maxValue_ = std::max(maxValue_, value);
  value_ = std::clamp(value_, minValue_, maxValue_);
  Apply();
}

void TFloatSpinEdit::SetMaxValue(double value) {
  maxValue_ = value;
  minValue_ = std::min(minValue_, value);
  value_ = std::clamp(value_, minValue_, maxValue_);
  Apply();
}

void TFloatSpinEdit::SetValue(double value) {
  value_ = std::clamp(value, minValue_, maxValue_);
  Apply();
}

void TFloatSpinEdit::SetIncrement(double increment) {
  increment_ = increment;
  Apply();
}

void TFloatSpinEdit::SetDecimalPlaces(int places) {
  // A negative count would turn huge in the cast to guint.
  decimalPlaces_ = std::max(places, 0);
  Apply();
}

void TFloatSpinEdit::Apply() {
  if (!HandleAllocated()) return;
  // The calls below can emit "value-changed", which must not run Changed.
  TChangeGuard guard(settingFromCode_);
  GtkSpinButton* spin = GTK_SPIN_BUTTON(Handle());
  gtk_spin_button_set_digits(spin, static_cast<guint>(decimalPlaces_));
  GtkAdjustment* adjustment = gtk_spin_button_get_adjustment(spin);
  gtk_adjustment_configure(adjustment, value_, minValue_, maxValue_, increment_, increment_ * 10, 0);
  gtk_spin_button_set_value(spin, value_);
}

std::string TFloatSpinEdit::Text() {
  HandleNeeded();
  return gtk_entry_get_text(GTK_ENTRY(Handle()));
}

void TFloatSpinEdit::HandleValueChanged() {
  value_ = gtk_spin_button_get_value(GTK_SPIN_BUTTON(Handle()));
  if (settingFromCode_) return;
  Changed();
}

void TFloatSpinEdit::Changed() {
  if (onChange_) onChange_(this);
}

}  // namespace tsq
