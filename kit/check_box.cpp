/*
 * Keeps the caption, tick and direction of a GTK check button in fields, so that they can be set
 * before the widget exists and CreateWidget can build from them. Once it exists, the setters write
 * to both field and widget. GTK's "toggled" comes back through HandleToggled, which takes over the
 * widget's state.
 */
#include "kit/check_box.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"
#include "kit/change_guard.h"

namespace tsq {
namespace {

void ToggledCallback(GtkToggleButton*, gpointer data) {
  auto* box = static_cast<TCheckBox*>(data);
  GuardCallback([&] { box->HandleToggled(); });
}

}  // namespace

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  SetCanFocus(true);
}

GtkWidget* TCheckBox::CreateWidget() {
  GtkWidget* box = gtk_check_button_new_with_mnemonic(caption_.c_str());
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), checked_);
  gtk_widget_set_direction(box, biDiMode_ == TBiDiMode::bdRightToLeft ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
  return box;
}

void TCheckBox::ConnectSignals() {
  TControl::ConnectSignals();
  g_signal_connect(Widget(), "toggled", G_CALLBACK(ToggledCallback), this);
}

// The button's child shows the caption. A button without a child stands for itself, and before
// there is a widget the result is null.
GtkWidget* TCheckBox::TextWidget() const {
  GtkWidget* child = ClientWidget() != nullptr ? gtk_bin_get_child(GTK_BIN(ClientWidget())) : nullptr;
  return child != nullptr ? child : ClientWidget();
}

void TCheckBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HandleAllocated()) gtk_button_set_label(GTK_BUTTON(Handle()), caption_.c_str());
}

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (!HandleAllocated()) return;
  // GTK emits "toggled" inside the next call if the state differs, so the flag must be up by then.
  TChangeGuard guard(settingFromCode_);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Handle()), checked);
}

void TCheckBox::SetBiDiMode(TBiDiMode mode) {
  biDiMode_ = mode;
  if (HandleAllocated())
    gtk_widget_set_direction(Handle(), mode == TBiDiMode::bdRightToLeft ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
}

void TCheckBox::HandleToggled() {
  // Read before the flag is tested, so that checked_ follows the widget whoever changed it.
  checked_ = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Handle())) != 0;
  if (settingFromCode_) return;
  if (onChange_) onChange_(this);
}

}  // namespace tsq
