/*
 * Shows the lines of a string list as GTK radio buttons in a framed table and keeps itemIndex_ in
 * step with them. When the lines or the column count change, BuildButtons replaces all the buttons
 * and ApplyItemIndex restores the choice. The user's choices come in through HandleToggled, which
 * updates the index and runs the handlers; settingFromCode_ keeps the program's own changes from
 * running them.
 */
#include "kit/radio_group.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "foundation/exceptions.h"
#include "kit/callback_guard.h"
#include "kit/change_guard.h"

namespace tsq {
namespace {

void ToggledCallback(GtkToggleButton* button, gpointer data) {
  auto* group = static_cast<TRadioGroup*>(data);
  GuardCallback([&] { group->HandleToggled(GTK_WIDGET(button)); });
}

gboolean PressCallback(GtkWidget* button, GdkEventButton* event, gpointer data) {
  auto* group = static_cast<TRadioGroup*>(data);
  // GTK reports a double click as an extra event after the plain presses. Returning FALSE lets the
  // button handle the press as usual.
  if (event->type == GDK_2BUTTON_PRESS && event->button == 1) GuardCallback([&] { group->HandleDoublePress(button); });
  return FALSE;
}

}  // namespace

TRadioGroup::TRadioGroup(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  items_.SetOnChange([this] {
    // With index 2 of three lines, removing one leaves a count of 2, so the choice falls back to
    // none. This has to precede BuildButtons, which uses the index to pick a button.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    if (HandleAllocated()) BuildButtons();
  });
}

TRadioGroup::~TRadioGroup() {
  if (noneButton_ != nullptr) g_object_unref(noneButton_);
}

GtkWidget* TRadioGroup::CreateWidget() {
  GtkWidget* frame = gtk_frame_new(caption_.empty() ? nullptr : caption_.c_str());
  table_ = gtk_table_new(1, 1, TRUE);
  gtk_container_set_border_width(GTK_CONTAINER(table_), 4);
  gtk_container_add(GTK_CONTAINER(frame), table_);
  gtk_widget_show(table_);
  // Without a window of its own the frame's events would be its parent's.
  GtkWidget* box = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
  gtk_container_add(GTK_CONTAINER(box), frame);
  gtk_widget_show(frame);
  // The handle is the event box, so SetCaption and TextWidget find the frame through this entry.
  g_object_set_data(G_OBJECT(box), "tsq-frame", frame);
  noneButton_ = nullptr;
  buttons_.clear();
  BuildButtons();
  return box;
}

GtkWidget* TRadioGroup::TextWidget() const {
  if (ClientWidget() == nullptr) return nullptr;
  auto* frame = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(ClientWidget()), "tsq-frame"));
  return frame != nullptr ? gtk_frame_get_label_widget(GTK_FRAME(frame)) : nullptr;
}

void TRadioGroup::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (!HandleAllocated()) return;
  auto* frame = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(Handle()), "tsq-frame"));
  gtk_frame_set_label(GTK_FRAME(frame), caption_.empty() ? nullptr : caption_.c_str());
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = std::max(columns, 1);
  if (HandleAllocated()) BuildButtons();
}

void TRadioGroup::BuildButtons() {
  // Destroying and creating grouped buttons can toggle them, which must not pass for a choice by
  // the user.
  TChangeGuard guard(settingFromCode_);
  for (GtkWidget* button : buttons_) gtk_widget_destroy(button);
  buttons_.clear();
  if (noneButton_ != nullptr) g_object_unref(noneButton_);
  noneButton_ = gtk_radio_button_new(nullptr);  // never shown
  // This button is never put into a container, so the group holds its own reference, dropped at
  // the next rebuild or in the destructor.
  g_object_ref_sink(noneButton_);
  int count = items_.Count();
  int rows = std::max((count + columns_ - 1) / columns_, 1);
  gtk_table_resize(GTK_TABLE(table_), static_cast<guint>(rows), static_cast<guint>(columns_));
  for (int i = 0; i < count; ++i) {
    GtkWidget* button = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(noneButton_), items_[i].c_str());
    guint column = static_cast<guint>(i / rows);
    guint row = static_cast<guint>(i % rows);
    gtk_table_attach(GTK_TABLE(table_), button, column, column + 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    g_signal_connect(button, "toggled", G_CALLBACK(ToggledCallback), this);
    g_signal_connect(button, "button-press-event", G_CALLBACK(PressCallback), this);
    // Return on a focused line would only choose it again; it goes to the form's default.
    gtk_widget_set_receives_default(button, FALSE);
    gtk_widget_show(button);
    buttons_.push_back(button);
  }
  ApplyItemIndex();
}

void TRadioGroup::SetItemIndex(int index) {
  // With three lines -1 to 2 are accepted, with none only -1.
  if (index < -1 || index >= items_.Count()) throw EOutOfRange(index, -1, items_.Count() - 1);
  itemIndex_ = index;
  if (HandleAllocated()) ApplyItemIndex();
}

void TRadioGroup::ApplyItemIndex() {
  TChangeGuard guard(settingFromCode_);
  // A radio button cannot simply be switched off; another of its group has to be switched on.
  // Activating noneButton_ is thus what clears the visible choice.
  GtkWidget* active = itemIndex_ >= 0 ? buttons_[static_cast<size_t>(itemIndex_)] : noneButton_;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(active), TRUE);
}

GtkWidget* TRadioGroup::LineWidget(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) throw EOutOfRange(index, 0, int(buttons_.size()) - 1);
  return buttons_[static_cast<size_t>(index)];
}

void TRadioGroup::SetFocus() {
  HandleNeeded();
  if (buttons_.empty()) return;
  gtk_widget_grab_focus(buttons_[static_cast<size_t>(std::max(itemIndex_, 0))]);
}

void TRadioGroup::HandleDoublePress(GtkWidget* button) {
  // A double press counts only on the line already chosen, which the first click has normally seen
  // to.
  if (itemIndex_ >= 0 && buttons_[static_cast<size_t>(itemIndex_)] == button) DblClick();
}

void TRadioGroup::HandleToggled(GtkWidget* button) {
  // A choice toggles two buttons, the old one off and the new one on; only the latter goes
  // further, so the handlers run once.
  if (settingFromCode_ || !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), button);
  if (it == buttons_.end()) return;
  // Set before the handlers run, so that they read the new index.
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Click();
  if (onSelectionChanged_) onSelectionChanged_(this);
}

}  // namespace tsq
