/*
 * Shows a GTK menu at a given point or at the pointer and reports its opening and closing to the
 * program. Popup and PopupFor both end in Show, which runs the open handler before GTK pops the
 * menu up; for a given point GTK then asks PositionCallback for the place.
 */
#include "kit/popup_menu.h"

#include <gtk/gtk.h>

#include <vector>

#include "kit/callback_guard.h"
#include "kit/control.h"

namespace tsq {
namespace {

void PositionCallback(GtkMenu*, gint* x, gint* y, gboolean* pushIn, gpointer data) {
  static_cast<const TPopupMenu*>(data)->PlaceMenu(*x, *y);
  *pushIn = TRUE;
}

void DeactivateCallback(GtkMenuShell*, gpointer data) {
  auto* menu = static_cast<TPopupMenu*>(data);
  GuardCallback([&] { menu->HandleDeactivate(); });
}

}  // namespace

TPopupMenu::~TPopupMenu() {
  // A copy, because SetPopupMenu takes the control out of users_ through RemoveUser, which would
  // upset a loop over the vector itself.
  std::vector<TControl*> users = users_;
  for (TControl* control : users) control->SetPopupMenu(nullptr);
  if (HandleAllocated()) {
    Close();
    // From here on the widget can no longer call back into this object.
    g_signal_handlers_disconnect_matched(Handle(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  }
}

GtkWidget* TPopupMenu::CreateShell() {
  GtkWidget* menu = gtk_menu_new();
  g_signal_connect(menu, "deactivate", G_CALLBACK(DeactivateCallback), this);
  return menu;
}

void TPopupMenu::Popup(int x, int y) {
  popupX_ = x;
  popupY_ = y;
  Show(false);
}


void TPopupMenu::PopupFor(TControl& control) {
  popupComponent_ = &control;
  Show(true);
}

void TPopupMenu::Show(bool atPointer) {
  if (onPopup_) onPopup_(this);
  GtkWidget* menu = Handle();
  gtk_menu_set_accel_group(GTK_MENU(menu), AccelGroup());
  guint32 time = gtk_get_current_event_time();
  GdkEvent* event = gtk_get_current_event();
  // Stays 0 when no mouse button opened the menu, for example on a key press.
  guint button = 0;
  if (event != nullptr) {
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) button = event->button.button;
    // The menu grabs the pointer at the event's time; a made-up event's time may lie ahead of
    // the server's clock, and the grab would fail.
    if (event->any.send_event) time = GDK_CURRENT_TIME;
    // gtk_get_current_event hands out a copy that the caller has to free.
    gdk_event_free(event);
  }
  // Without a position function GTK places the menu at the pointer.
  gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, atPointer ? nullptr : PositionCallback, this, button, time);
}

void TPopupMenu::PlaceMenu(int& x, int& y) const {
  x = popupX_;
  y = popupY_;
}

void TPopupMenu::Close() {
  if (IsShown()) gtk_menu_popdown(GTK_MENU(Handle()));
}

bool TPopupMenu::IsShown() const {
  // Null while no shell has been made, which counts as not shown, so Close then does nothing.
  GtkWidget* menu = Items()->ShellHandle();
  return menu != nullptr && gtk_widget_get_mapped(menu);
}

void TPopupMenu::AddUser(TControl* control) { users_.push_back(control); }

void TPopupMenu::RemoveUser(TControl* control) { std::erase(users_, control); }

void TPopupMenu::HandleDeactivate() {
  if (onClose_) onClose_(this);
}

}  // namespace tsq
