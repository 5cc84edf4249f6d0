#include "kit/popup_menu.h"

#include <gtk/gtk.h>

#include <vector>

#include "kit/callback_guard.h"
#include "kit/control.h"
#include "kit/main_loop.h"

namespace tsq {
namespace {

// GTK hands the pointer and key events of every window in a grab's window group to the widget
// that holds the grab, and on each grab and its end visits every widget of every window of that
// group to tell it whether it is shadowed now. With thousands of node windows on the canvas
// those two visits cost far more than the menu itself. So a popup menu's window is in a window
// group of its own, whose grab reaches only the menu (and its submenus, which join their parent's
// group), and the input events of the program's other windows are handed to the menu here
// instead, as GTK hands them to a grab: a click elsewhere closes the menu and acts on nothing
// else, keys go to the menu. Crossings are left to their windows, which only track the pointer.
GtkWindowGroup* routedGroup = nullptr;  // the shown menu's group, while it is shown; one reference

bool IsInput(GdkEventType type) {
  switch (type) {
    case GDK_BUTTON_PRESS: case GDK_2BUTTON_PRESS: case GDK_3BUTTON_PRESS: case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY: case GDK_KEY_PRESS: case GDK_KEY_RELEASE: case GDK_SCROLL:
    case GDK_PROXIMITY_IN: case GDK_PROXIMITY_OUT:
      return true;
    default:
      return false;
  }
}

bool InGroup(GtkWidget* widget, GtkWindowGroup* group) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  return GTK_IS_WINDOW(toplevel) && gtk_window_get_group(GTK_WINDOW(toplevel)) == group;
}

// The event goes to the window of the menu that holds the grab now: GTK then gives it to the
// grab as if it had come for a window of the menu's group (the menu tells an item it points at
// by the event's widget, and where the pointer is by its screen position).
void RouteToShownMenu(GdkEvent* event) {
  if (routedGroup == nullptr || !IsInput(event->type) || event->any.window == nullptr) return;
  GtkWidget* grab = gtk_window_group_get_current_grab(routedGroup);
  GtkWidget* target = gtk_get_event_widget(event);
  if (grab == nullptr || target == nullptr || InGroup(target, routedGroup)) return;
  GdkWindow* menuWindow = gtk_widget_get_window(gtk_widget_get_toplevel(grab));
  if (menuWindow == nullptr) return;
  g_object_unref(event->any.window);
  event->any.window = GDK_WINDOW(g_object_ref(menuWindow));
}

GtkWindowGroup* GroupOf(GtkWidget* menu) { return gtk_window_get_group(GTK_WINDOW(gtk_widget_get_toplevel(menu))); }

void RouteTo(GtkWidget* menu) {
  GtkWindowGroup* group = GroupOf(menu);
  g_object_ref(group);
  if (routedGroup != nullptr) g_object_unref(routedGroup);
  routedGroup = group;
  SetEventRouter(RouteToShownMenu);
}

void StopRoutingTo(GtkWidget* menu) {
  if (routedGroup == nullptr || routedGroup != GroupOf(menu)) return;
  g_object_unref(routedGroup);
  routedGroup = nullptr;
  SetEventRouter(nullptr);
}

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
  std::vector<TControl*> users = users_;
  for (TControl* control : users) control->SetPopupMenu(nullptr);
  if (HandleAllocated()) {
    Close();
    g_signal_handlers_disconnect_matched(Handle(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  }
}

GtkWidget* TPopupMenu::CreateShell() {
  GtkWidget* menu = gtk_menu_new();
  g_signal_connect(menu, "deactivate", G_CALLBACK(DeactivateCallback), this);
  // The group holds the menu's window; the window holds the group.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, GTK_WINDOW(gtk_widget_get_toplevel(menu)));
  g_object_unref(group);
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
  guint button = 0;
  if (event != nullptr) {
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) button = event->button.button;
    // The menu grabs the pointer at the event's time; a made-up event's time may lie ahead of
    // the server's clock, and the grab would fail.
    if (event->any.send_event) time = GDK_CURRENT_TIME;
    gdk_event_free(event);
  }
  gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, atPointer ? nullptr : PositionCallback, this, button, time);
  // GTK shows no menu whose grab of the pointer and keyboard the X server refused.
  if (!gtk_widget_has_grab(menu)) return;
  RouteTo(menu);
}

void TPopupMenu::PlaceMenu(int& x, int& y) const {
  x = popupX_;
  y = popupY_;
}

void TPopupMenu::Close() {
  if (!IsShown()) return;
  gtk_menu_popdown(GTK_MENU(Handle()));
  StopRoutingTo(Handle());
}

bool TPopupMenu::IsShown() const {
  GtkWidget* menu = Items()->ShellHandle();
  return menu != nullptr && gtk_widget_get_mapped(menu);
}

void TPopupMenu::AddUser(TControl* control) { users_.push_back(control); }

void TPopupMenu::RemoveUser(TControl* control) { std::erase(users_, control); }

void TPopupMenu::HandleDeactivate() {
  if (HandleAllocated()) StopRoutingTo(Handle());
  if (onClose_) onClose_(this);
}

}  // namespace tsq
