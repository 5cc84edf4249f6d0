#include "dialog_watch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>

#include "kit/window_at_point.h"
#include "program_run.h"
#include "tests/support/poll_until.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

constexpr guint kWatchIntervalMs = 10;

struct TWatch {
  std::string title;
  const TDialogAct* what = nullptr;
  guint lastKey = 0;  // the key whose release tells that GTK has handled every key pressed
  bool keysHandled = false;
  TDialogOutcome outcome;
  std::chrono::steady_clock::time_point deadline;
  guint source = 0;
};

// The keyval of the last of xdotool's key names; 0 for none.
guint LastKeyOf(const std::string& keys) {
  const size_t end = keys.find_last_not_of(' ');
  if (end == std::string::npos) return 0;
  const size_t start = keys.find_last_of(' ', end);
  const std::string name = keys.substr(start == std::string::npos ? 0 : start + 1, end - start);
  return gdk_keyval_from_name(name.substr(name.find_last_of('+') + 1).c_str());
}

gint SeeKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& watch = *static_cast<TWatch*>(data);
  if (watch.outcome.focused && event->type == GDK_KEY_RELEASE && event->keyval == watch.lastKey)
    watch.keysHandled = true;
  return FALSE;
}

void Act(TWatch& watch) {
  watch.outcome.focused = true;
  watch.keysHandled = watch.lastKey == 0;
  if (!watch.what->keys.empty()) {
    EXPECT_TRUE(Xdotool("key " + watch.what->keys)) << watch.title;
  }
  if (watch.what->act) watch.what->act();
}

// A tick that finds the dialog still shown after the program handled the act means that the act
// did not end it. The ticks are bounded against hanging only.
gboolean WatchDialog(gpointer data) {
  auto& watch = *static_cast<TWatch*>(data);
  GtkWidget* dialog = ShownDialog(watch.title);
  const bool late = std::chrono::steady_clock::now() > watch.deadline;
  if (dialog == nullptr) return TRUE;  // not there yet, or gone
  if (!watch.outcome.focused) {
    if (gtk_window_is_active(GTK_WINDOW(dialog))) {
      Act(watch);
      return TRUE;
    }
    if (!late) return TRUE;
    ADD_FAILURE() << watch.title << " never got the keyboard focus";
  } else if (!watch.keysHandled) {
    if (!late) return TRUE;
    ADD_FAILURE() << "the keys \"" << watch.what->keys << "\" never reached " << watch.title;
  } else {
    watch.outcome.leftOpen = true;
  }
  CloseAsWindowManagerDoes(dialog);
  watch.source = 0;
  return FALSE;
}

}  // namespace

GtkWidget* ShownDialog(const std::string& title) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = windows; it != nullptr && found == nullptr; it = it->next) {
    GtkWidget* window = GTK_WIDGET(it->data);
    const gchar* shown = gtk_window_get_title(GTK_WINDOW(window));
    if (window != MainForm->Handle() && shown != nullptr && title == shown && gtk_widget_get_mapped(window) &&
        ShownOnScreen(gtk_widget_get_window(window)))
      found = window;
  }
  g_list_free(windows);
  return found;
}

void CloseAsWindowManagerDoes(GtkWidget* dialog) {
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
  gtk_main_do_event(close);
  gdk_event_free(close);
}

TDialogOutcome ActInDialog(const std::string& title, const TDialogAct& what, const std::function<void()>& open) {
  TWatch watch;
  watch.title = title;
  watch.what = &what;
  watch.lastKey = LastKeyOf(what.keys);
  watch.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollBoundMs);
  const guint snooper = gtk_key_snooper_install(&SeeKey, &watch);
  // Below the events: a tick never comes in the same round of the main loop as the event that
  // ends the dialog, before the dialog's loop has seen that it ended.
  watch.source = g_timeout_add_full(G_PRIORITY_DEFAULT + 1, kWatchIntervalMs, WatchDialog, &watch, nullptr);
  open();
  if (watch.source != 0) g_source_remove(watch.source);
  gtk_key_snooper_remove(snooper);
  return watch.outcome;
}

}  // namespace tsq::test
