/*
 * Puts the menu bar into a window above its client area and takes it out again. InstallInWindow
 * slips a box between the two, RemoveFromWindow restores the old layout, and WindowDestroyed just
 * rescues the bar when the window goes first. window_ is set only while the bar is installed; both
 * ways out clear it early, so a later RemoveFromWindow does nothing.
 */
#include "kit/main_menu.h"

#include <gtk/gtk.h>

namespace tsq {
namespace {

void WindowDestroyCallback(GtkWidget*, gpointer data) { static_cast<TMainMenu*>(data)->WindowDestroyed(); }

}  // namespace

TMainMenu::~TMainMenu() {
  if (menuFreed_) menuFreed_();
  RemoveFromWindow();
}

GtkWidget* TMainMenu::CreateShell() { return gtk_menu_bar_new(); }

void TMainMenu::AttachForm(TForm* form, GtkWidget* window, std::function<void()> menuFreed) {
  RemoveFromWindow();
  form_ = form;
  // The previous callback is replaced without being called; a null window leaves the bar outside
  // any window.
  menuFreed_ = std::move(menuFreed);
  if (window != nullptr) InstallInWindow(window);
}

void TMainMenu::InstallInWindow(GtkWidget* window) {
  if (window == window_) return;
  RemoveFromWindow();
  // window -> client area becomes window -> box -> (menu bar, client area).
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  GtkWidget* box = gtk_vbox_new(FALSE, 0);
  if (client != nullptr) {
    // Removing the client drops the window's reference, which may be the last; this one keeps it
    // alive until the box holds it.
    g_object_ref(client);
    gtk_container_remove(GTK_CONTAINER(window), client);
  }
  gtk_box_pack_start(GTK_BOX(box), Handle(), FALSE, FALSE, 0);
  if (client != nullptr) {
    gtk_box_pack_start(GTK_BOX(box), client, TRUE, TRUE, 0);
    g_object_unref(client);
  }
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show(box);
  gtk_widget_show(Handle());
  gtk_window_add_accel_group(GTK_WINDOW(window), AccelGroup());
  g_signal_connect(window, "destroy", G_CALLBACK(WindowDestroyCallback), this);
  window_ = window;
}

void TMainMenu::RemoveFromWindow() {
  if (window_ == nullptr) return;
  GtkWidget* window = window_;
  window_ = nullptr;
  // The window may outlive this menu, and its destroy signal must not reach a menu that is gone.
  g_signal_handlers_disconnect_matched(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_window_remove_accel_group(GTK_WINDOW(window), AccelGroup());
  GtkWidget* box = gtk_widget_get_parent(Handle());
  gtk_container_remove(GTK_CONTAINER(box), Handle());
  if (box == gtk_bin_get_child(GTK_BIN(window))) {
    // The client area goes back to where the form put it.
    GList* rest = gtk_container_get_children(GTK_CONTAINER(box));
    // With the bar out, the first child left in the box is the client area.
    GtkWidget* client = rest != nullptr ? GTK_WIDGET(rest->data) : nullptr;
    g_list_free(rest);
    if (client != nullptr) {
      g_object_ref(client);
      gtk_container_remove(GTK_CONTAINER(box), client);
    }
    // A window holds a single child, so the box has to leave before the client can return.
    gtk_container_remove(GTK_CONTAINER(window), box);
    if (client != nullptr) {
      gtk_container_add(GTK_CONTAINER(window), client);
      g_object_unref(client);
    }
  }
}

void TMainMenu::WindowDestroyed() {
  // Runs before GTK destroys the window's children: the bar, held by this menu, leaves the box
  // to live on with the menu.
  GtkWidget* window = window_;
  window_ = nullptr;
  g_signal_handlers_disconnect_matched(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_window_remove_accel_group(GTK_WINDOW(window), AccelGroup());
  GtkWidget* box = gtk_widget_get_parent(Handle());
  if (box != nullptr) gtk_container_remove(GTK_CONTAINER(box), Handle());
}

}  // namespace tsq
