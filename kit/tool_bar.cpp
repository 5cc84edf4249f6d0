/*
 * Keeps an ordered list of buttons it does not own and mirrors it into a GTK toolbar once that
 * widget exists. Buttons join and leave through TToolButton::SetToolBar, which calls InsertButton
 * and RemoveButton here; those added earlier wait in the list until HandleCreated inserts them.
 */
#include "kit/tool_bar.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "foundation/exceptions.h"
#include "kit/tool_button.h"

namespace tsq {
namespace {

constexpr const char* kFlatName = "tsq-flat-tool-bar";

// Parsed once per process. The rule matches on the widget name, so ApplyFlat switches the frame by
// naming the bar.
void InstallFlatStyle() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gtk_rc_parse_string(
      "style \"tsq-flat-tool-bar\" { GtkToolbar::shadow-type = GTK_SHADOW_NONE }\n"
      "widget \"*tsq-flat-tool-bar\" style \"tsq-flat-tool-bar\"\n");
}

}  // namespace

TToolBar::TToolBar(TComponent* owner) : TControl(owner) {}

TToolBar::~TToolBar() {
  // A copy, because SetToolBar(nullptr) calls RemoveButton, which erases from buttons_ during the
  // loop.
  std::vector<TToolButton*> buttons = buttons_;
  for (TToolButton* button : buttons) button->SetToolBar(nullptr);
}

TToolButton* TToolBar::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount()) throw EOutOfRange(index, 0, ButtonCount() - 1);
  return buttons_[static_cast<size_t>(index)];
}

GtkWidget* TToolBar::CreateWidget() {
  GtkWidget* toolbar = gtk_toolbar_new();
  gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), GTK_TOOLBAR_ICONS);
  gtk_toolbar_set_icon_size(GTK_TOOLBAR(toolbar), GTK_ICON_SIZE_MENU);
  // Buttons that a narrow bar has no room for are reached through its overflow arrow.
  gtk_toolbar_set_show_arrow(GTK_TOOLBAR(toolbar), TRUE);
  return toolbar;
}

void TToolBar::HandleCreated() {
  ApplyFlat();
  // Handle() makes a button's widget if needed, and -1 appends, so the list order becomes the bar
  // order.
  for (TToolButton* button : buttons_)
    gtk_toolbar_insert(GTK_TOOLBAR(Widget()), GTK_TOOL_ITEM(button->Handle()), -1);
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  for (TToolButton* button : buttons_) button->ImagesChanged();
}

void TToolBar::SetFlat(bool flat) {
  flat_ = flat;
  if (HandleAllocated()) ApplyFlat();
}

void TToolBar::ApplyFlat() {
  InstallFlatStyle();
  gtk_widget_set_name(Widget(), flat_ ? kFlatName : nullptr);
}

void TToolBar::InsertButton(TToolButton* button) {
  buttons_.push_back(button);
  if (HandleAllocated()) gtk_toolbar_insert(GTK_TOOLBAR(Widget()), GTK_TOOL_ITEM(button->Handle()), -1);
}

void TToolBar::RemoveButton(TToolButton* button) {
  auto it = std::find(buttons_.begin(), buttons_.end(), button);
  if (it == buttons_.end()) return;
  buttons_.erase(it);
  // The button holds its own reference, so its widget outlives the removal and can go on another
  // bar.
  if (HandleAllocated() && button->HandleAllocated() && gtk_widget_get_parent(button->Handle()) == Widget())
    gtk_container_remove(GTK_CONTAINER(Widget()), button->Handle());
}

}  // namespace tsq
