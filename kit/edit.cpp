/*
 * Keeps text_ and a GTK entry in step, so the text can be set and read before the widget exists.
 * CreateWidget fills the entry from text_, and HandleChanged copies the entry back on "changed".
 * settingFromCode_ tells the program's changes from the user's, and only the latter reach
 * onChange_.
 */
#include "kit/edit.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"
#include "kit/change_guard.h"

namespace tsq {
namespace {

void ChangedCallback(GtkEditable*, gpointer data) {
  auto* edit = static_cast<TEdit*>(data);
  GuardCallback([&] { edit->HandleChanged(); });
}

gboolean FocusCallback(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto* edit = static_cast<TEdit*>(data);
  GuardCallback([&] { edit->HandleFocus(event->in != 0); });
  return FALSE;
}

}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  SetCanFocus(true);
}

TEdit::~TEdit() {
  // Taking the entry out of its parent moves the focus away, after this part of the object is
  // gone: its signals must not reach it any more.
  if (HandleAllocated()) g_signal_handlers_disconnect_matched(Widget(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
}

GtkWidget* TEdit::CreateWidget() {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text_.c_str());
  gtk_editable_set_editable(GTK_EDITABLE(entry), !readOnly_);
  return entry;
}

void TEdit::ConnectSignals() {
  TControl::ConnectSignals();
  g_signal_connect(Widget(), "changed", G_CALLBACK(ChangedCallback), this);
  g_signal_connect(Widget(), "focus-in-event", G_CALLBACK(FocusCallback), this);
  g_signal_connect(Widget(), "focus-out-event", G_CALLBACK(FocusCallback), this);
}

std::string TEdit::Text() const { return text_; }

void TEdit::SetText(std::string text) {
  text_ = std::move(text);
  if (!HandleAllocated()) return;
  // Setting the text emits "changed"; with the flag up, HandleChanged still copies the text but
  // skips onChange_.
  TChangeGuard guard(settingFromCode_);
  gtk_entry_set_text(GTK_ENTRY(Handle()), text_.c_str());
}

void TEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (HandleAllocated()) gtk_editable_set_editable(GTK_EDITABLE(Handle()), !readOnly);
}

void TEdit::KeyPressed(char& key) {
  // Kept to see what the filter did: 0 swallows the character, the same value leaves it to the
  // caller, another value is typed below.
  char typed = key;
  TControl::KeyPressed(key);
  if (key == 0 || key == typed || readOnly_) return;
  // The filter replaced the character: type the replacement in its place.
  GtkEditable* editable = GTK_EDITABLE(Handle());
  // A selection goes first, as when typing over it, and since that can move the cursor the
  // position is read afterwards.
  gtk_editable_delete_selection(editable);
  gint position = gtk_editable_get_position(editable);
  char text[2] = {key, 0};
  gtk_editable_insert_text(editable, text, 1, &position);
  gtk_editable_set_position(editable, position);
  // Marks the key as used, or the original character would follow the replacement.
  key = 0;
}

void TEdit::HandleChanged() {
  text_ = gtk_entry_get_text(GTK_ENTRY(Handle()));
  if (settingFromCode_) return;
  if (onChange_) onChange_(this);
}

void TEdit::HandleFocus(bool in) {
  const TNotifyEvent& handler = in ? onEnter_ : onExit_;
  if (handler) handler(this);
}

}  // namespace tsq
