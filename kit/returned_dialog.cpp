#include "kit/returned_dialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

// Last: Xlib's macros clash with the names above.
#include <gdk/gdkx.h>

namespace tsq {
namespace {

// A dialog on its way out, and the window its late keys go to. A dialog that is kept (a form of
// the program's, shown again next time) is only held until its late keys have been handed on.
struct TReturnedDialog {
  GtkWidget* dialog;
  GtkWidget* heir;
  bool destroy;
};

std::vector<TReturnedDialog>& ReturnedDialogs() {
  static std::vector<TReturnedDialog> dialogs;
  return dialogs;
}

guint keySnooper = 0;

// A key for a returned dialog's window goes to its heir, through GTK's whole handling of keys:
// a modal grab or a block of the program's then takes it as it takes keys typed there.
gint HandKeyToHeir(GtkWidget*, GdkEventKey* event, gpointer) {
  for (const TReturnedDialog& returned : ReturnedDialogs()) {
    // A kept dialog shown again takes the keys typed into it itself.
    if (event->window != gtk_widget_get_window(returned.dialog) || gtk_widget_get_visible(returned.dialog)) continue;
    GdkWindow* heir = gtk_widget_get_window(returned.heir);
    if (heir == nullptr || gdk_window_is_destroyed(heir)) return TRUE;
    GdkEvent* copy = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
    g_object_unref(copy->key.window);
    copy->key.window = GDK_WINDOW(g_object_ref(heir));
    gtk_main_do_event(copy);
    gdk_event_free(copy);
    return TRUE;
  }
  return FALSE;
}

// Runs once every event that was queued when the dialog returned has been handled: the events
// come before idle work.
gboolean DestroyReturnedDialog(gpointer data) {
  auto* dialog = static_cast<GtkWidget*>(data);
  auto& dialogs = ReturnedDialogs();
  const auto returned =
      std::find_if(dialogs.begin(), dialogs.end(), [dialog](const TReturnedDialog& r) { return r.dialog == dialog; });
  const bool destroy = returned == dialogs.end() || returned->destroy;
  if (returned != dialogs.end()) {
    g_object_unref(returned->heir);
    dialogs.erase(returned);
  }
  if (destroy)
    gtk_widget_destroy(dialog);
  else
    g_object_unref(dialog);
  if (dialogs.empty() && keySnooper != 0) {
    gtk_key_snooper_remove(keySnooper);
    keySnooper = 0;
  }
  return G_SOURCE_REMOVE;
}

// The X server moves the focus at once, where the window manager, asked, would take its time and
// leave the keys meanwhile to the window the focus fell back to. Only a viewable window can take
// it; one the window manager hides meanwhile makes the request fail, harmlessly.
void GiveFocusTo(GtkWidget* heir) {
  GdkWindow* window = gtk_widget_get_window(heir);
  if (window == nullptr || !gdk_window_is_viewable(window)) return;
  gdk_error_trap_push();
  XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
  gdk_error_trap_pop();
}

// Hides a shown dialog that came over a window of the program, handing that window the focus
// and the keys that reach the dialog from now on; false when it came over none.
bool HandOver(GtkWidget* dialog, bool destroy) {
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  if (parent == nullptr || gtk_widget_get_window(dialog) == nullptr) return false;
  GtkWidget* heir = GTK_WIDGET(g_object_ref(parent));
  if (gtk_window_is_active(GTK_WINDOW(dialog))) GiveFocusTo(heir);
  gtk_widget_hide(dialog);
  // Once the server has hidden the dialog, every key it sent there is in the program's queue.
  gdk_display_sync(gtk_widget_get_display(dialog));
  if (!destroy) g_object_ref(dialog);
  ReturnedDialogs().push_back({dialog, heir, destroy});
  if (keySnooper == 0) keySnooper = gtk_key_snooper_install(HandKeyToHeir, nullptr);
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, DestroyReturnedDialog, dialog, nullptr);
  return true;
}

}  // namespace

void DisposeReturnedDialog(GtkWidget* dialog) {
  if (!HandOver(dialog, true)) gtk_widget_destroy(dialog);
}

void HideReturnedDialog(GtkWidget* dialog) {
  if (!HandOver(dialog, false)) gtk_widget_hide(dialog);
}

}  // namespace tsq
