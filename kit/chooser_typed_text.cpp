#include "kit/chooser_typed_text.h"

#include <gtk/gtk.h>

#include <string>

#include "kit/chooser_location_entry.h"

namespace tsq {
namespace {

// The kind of event GTK is handling now in widget's window; GDK_NOTHING when it handles none
// there. A dialog runs inside the handler of the key or click that opened it: while GTK acts on
// its own meanwhile, that event, which went to another window, is still GTK's current one.
GdkEventType EventHandledIn(GtkWidget* widget) {
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return GDK_NOTHING;
  GdkEventType type = event->type;
  GdkWindow* own = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  if (event->any.window == nullptr || own == nullptr || gdk_window_get_toplevel(event->any.window) != own)
    type = GDK_NOTHING;
  gdk_event_free(event);
  return type;
}

bool IsKeyEvent(GdkEventType type) { return type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE; }

// Whether GTK is handling a key typed into widget's window now: the change it makes to the entry
// is the user's typing.
bool HandlingKeyIn(GtkWidget* widget) { return IsKeyEvent(EventHandledIn(widget)); }

// Whether GTK is handling a key or a click in widget's window now, rather than acting on its own.
bool HandlingUserInputIn(GtkWidget* widget) {
  const GdkEventType type = EventHandledIn(widget);
  return IsKeyEvent(type) || type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS ||
         type == GDK_BUTTON_RELEASE;
}

constexpr const char* kUserText = "tsq-user-text";

void RememberUserText(GtkEditable* entry, gpointer) {
  if (HandlingKeyIn(GTK_WIDGET(entry)))
    g_object_set_data_full(G_OBJECT(entry), kUserText, g_strdup(gtk_entry_get_text(GTK_ENTRY(entry))), g_free);
}

// Whether the entry still holds what the user typed, with the caret after it: GTK's completion
// adds to the typed text and selects what it added, so that the next key goes on from there. A
// preselected name that merely begins with the typed text ("b" typed, then "bricks.png" written
// over it) leaves the caret in front of the name, where the next keys would land before it.
bool HoldsUserTextToGoOn(GtkWidget* entry, const char* typed) {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry));
  if (g_strcmp0(text, typed) == 0) return true;  // the caret is where the user put it
  if (!g_str_has_prefix(text, typed)) return false;
  return gtk_editable_get_position(GTK_EDITABLE(entry)) >= g_utf8_strlen(typed, -1);
}

// What the user typed stands: it is never selected as a name GTK offers (the chooser's file is
// the typed one then), and put back where GTK, preselecting on its own, wrote over it. GTK's
// completion only adds to the typed text, and what it adds stays; a file the user clicks in the
// list puts its name in the entry as an offer. True where the entry holds what the user typed.
bool KeepUserText(GtkWidget* entry) {
  const auto* typed = static_cast<const char*>(g_object_get_data(G_OBJECT(entry), kUserText));
  if (typed == nullptr || *typed == '\0') return false;
  if (HoldsUserTextToGoOn(entry, typed)) return true;
  if (HandlingUserInputIn(entry)) return false;
  const std::string text = typed;  // setting the text rewrites the remembered one
  gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
  gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  return true;
}

void SelectPreselectedName(GtkFileChooser* chooser, gpointer) {
  GtkWidget* entry = LocationEntry(GTK_WIDGET(chooser));
  if (entry == nullptr || KeepUserText(entry)) return;
  gchar* chosen = gtk_file_chooser_get_filename(chooser);
  gchar* name = chosen != nullptr ? g_path_get_basename(chosen) : nullptr;
  if (name != nullptr && g_strcmp0(gtk_entry_get_text(GTK_ENTRY(entry)), name) == 0)
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  g_free(name);
  g_free(chosen);
}

void WatchLocationEntry(GtkWidget* dialog) {
  GtkWidget* entry = LocationEntry(dialog);
  if (entry == nullptr ||
      g_signal_handler_find(entry, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(RememberUserText),
                            nullptr) != 0)
    return;
  g_signal_connect_after(entry, "changed", G_CALLBACK(RememberUserText), nullptr);
}

}  // namespace

void SelectPreselectionsOfOpenChooser(GtkFileChooser* chooser, const TFileDialogRequest& request) {
  if (request.Kind == TFileDialogKind::fdOpen)
    g_signal_connect(chooser, "selection-changed", G_CALLBACK(SelectPreselectedName), nullptr);
}

void RememberWhatTheUserTypes(GtkWidget* dialog) { WhenLocationEntryMayHaveCome(dialog, WatchLocationEntry); }

}  // namespace tsq
