#include "kit/file_dialog.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "kit/file_filter.h"
#include "kit/form_placement.h"
#include "kit/returned_dialog.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

GtkWidget* NewChooser(const TFileDialogRequest& request) {
  bool save = request.Kind == TFileDialogKind::fdSave;
  std::string title = !request.Title.empty() ? request.Title : save ? "Save" : "Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
      GTK_RESPONSE_CANCEL, save ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), save && request.OverwritePrompt);
  return dialog;
}

void AddFilters(GtkFileChooser* chooser, const TFileDialogRequest& request) {
  std::vector<TFileFilterEntry> entries = ParseFileFilter(request.Filter);
  for (size_t i = 0; i < entries.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entries[i].Name.c_str());
    for (const std::string& pattern : entries[i].Patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    // An index outside the list chooses the first filter, which GTK selects by itself.
    if (static_cast<int>(i) + 1 == request.FilterIndex) gtk_file_chooser_set_filter(chooser, filter);
  }
}

// The folder of the file chosen last in any of the choosers; empty before the first choice.
std::filesystem::path& LastUsedFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Where a chooser opens: the folder of the request's file name, its initial folder, the folder
// used last, the working folder, the first of them that exists. Without a folder GTK opens an
// open dialog on "Recently Used", where it ignores a path the user types.
std::filesystem::path StartFolder(const TFileDialogRequest& request) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path working = fs::current_path(error);
  for (const fs::path& folder :
       {fs::path(request.FileName).parent_path(), fs::path(request.InitialDir), LastUsedFolder(), working})
    if (!folder.empty() && fs::is_directory(folder, error)) return folder;
  return {};
}

void SetStart(GtkFileChooser* chooser, const TFileDialogRequest& request) {
  const std::filesystem::path folder = StartFolder(request);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  const std::filesystem::path name = std::filesystem::path(request.FileName).filename();
  if (name.empty()) return;
  if (request.Kind == TFileDialogKind::fdSave)
    gtk_file_chooser_set_current_name(chooser, name.c_str());
  else if (!folder.empty())
    gtk_file_chooser_select_filename(chooser, (folder / name).c_str());
}

// GTK's location entry of an open dialog completes a typed path from the files of the folder it
// has read. While the folder of a newly typed "dir/" is still being read, its completion has no
// model, and GTK 2 then completes against the missing model (a Gtk-CRITICAL per key). An empty
// model stands in for the missing one until GTK puts the folder's files in again. GTK 2 takes the
// model away without telling ("notify::model" comes only when a model is set), so the entry's
// text changes are watched too: GTK completes in an idle after each change, and the stand-in is
// in place by then.
constexpr const char* kStandInModel = "tsq-stand-in-model";

void StandInForMissingModel(GObject* object, GParamSpec*, gpointer) {
  auto* completion = GTK_ENTRY_COMPLETION(object);
  if (gtk_entry_completion_get_model(completion) != nullptr) return;
  auto* empty = static_cast<GtkTreeModel*>(g_object_get_data(object, kStandInModel));
  if (empty == nullptr) {
    empty = GTK_TREE_MODEL(gtk_list_store_new(1, G_TYPE_STRING));
    g_object_set_data_full(object, kStandInModel, empty, g_object_unref);
  }
  gtk_entry_completion_set_model(completion, empty);
}

void StandInForMissingModelOfEntry(GtkEditable* entry, gpointer) {
  if (GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(entry)); completion != nullptr)
    StandInForMissingModel(G_OBJECT(completion), nullptr, nullptr);
}

void GuardLocationCompletion(GtkWidget* widget, gpointer = nullptr) {
  if (GTK_IS_ENTRY(widget))
    if (GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(widget));
        completion != nullptr && g_object_get_data(G_OBJECT(completion), kStandInModel) == nullptr) {
      g_signal_connect(completion, "notify::model", G_CALLBACK(StandInForMissingModel), nullptr);
      g_signal_connect_after(widget, "changed", G_CALLBACK(StandInForMissingModelOfEntry), nullptr);
      StandInForMissingModel(G_OBJECT(completion), nullptr, nullptr);
    }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), GuardLocationCompletion, nullptr);
}

// The open chooser puts the name of the file it preselects into its location entry with the
// caret before it, so that a path the user types would land in front of the name. The name is
// selected instead, as the save chooser selects the name it offers: what the user types replaces
// it. The chooser preselects once it has read its folder (the file chosen last, or the first it
// lists), and writes the name over whatever stands in the entry then: a user who began to type
// before would lose the start of the path ("/" first) and go on typing after a file's name. What
// the user typed is kept, and put back over such a preselection.
GtkWidget* LocationEntry(GtkWidget* widget) {
  if (GTK_IS_ENTRY(widget) && g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) found = LocationEntry(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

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

// What the user typed stands: it is never selected as a name GTK offers (the chooser's file is
// the typed one then), and put back where GTK, preselecting on its own, wrote over it. GTK's
// completion only adds to the typed text, and what it adds stays; a file the user clicks in the
// list puts its name in the entry as an offer. True where the entry holds what the user typed.
bool KeepUserText(GtkWidget* entry) {
  const auto* typed = static_cast<const char*>(g_object_get_data(G_OBJECT(entry), kUserText));
  if (typed == nullptr || *typed == '\0') return false;
  if (g_str_has_prefix(gtk_entry_get_text(GTK_ENTRY(entry)), typed)) return true;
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

void SelectPreselectionsOfOpenChooser(GtkFileChooser* chooser, const TFileDialogRequest& request) {
  if (request.Kind == TFileDialogKind::fdOpen)
    g_signal_connect(chooser, "selection-changed", G_CALLBACK(SelectPreselectedName), nullptr);
}

void WatchLocationEntry(GtkWidget* dialog) {
  GuardLocationCompletion(dialog);
  GtkWidget* entry = LocationEntry(dialog);
  if (entry == nullptr ||
      g_signal_handler_find(entry, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(RememberUserText),
                            nullptr) != 0)
    return;
  g_signal_connect_after(entry, "changed", G_CALLBACK(RememberUserText), nullptr);
}

// The location entry comes and goes with the chooser's location mode and takes the focus when
// it comes, before the key that brought it is inserted.
void WatchLocationEntries(GtkWidget* dialog) {
  g_signal_connect(dialog, "map", G_CALLBACK(+[](GtkWidget* window, gpointer) { WatchLocationEntry(window); }), nullptr);
  g_signal_connect(dialog, "set-focus",
                   G_CALLBACK(+[](GtkWindow* window, GtkWidget*, gpointer) { WatchLocationEntry(GTK_WIDGET(window)); }),
                   nullptr);
}

// The save chooser selects the offered name without its extension ("p1" of "p1.tsqp"), so that
// a name typed over it keeps the extension. A typed name that has an extension of its own
// ("zz.tsqp", or a whole path to one) must not get the offered one as well. The offered
// extension is followed while it stands at the entry's end as offered; whatever edits it, or puts
// another name in the entry (a file clicked in the list), ends that.
struct TOfferedExtension {
  std::string text;     // ".tsqp"
  long start = 0;       // where it begins in the entry, in characters
  bool intact = false;  // still at the end, untouched
};

constexpr const char* kOfferedExtension = "tsq-offered-extension";

TOfferedExtension* OfferedExtensionOf(GtkWidget* entry) {
  return static_cast<TOfferedExtension*>(g_object_get_data(G_OBJECT(entry), kOfferedExtension));
}

void FollowInsertion(GtkEditable* entry, gchar* text, gint length, gint* position, gpointer) {
  TOfferedExtension* offered = OfferedExtensionOf(GTK_WIDGET(entry));
  if (offered == nullptr || !offered->intact) return;
  if (*position > offered->start)
    offered->intact = false;
  else
    offered->start += g_utf8_strlen(text, length);  // length counts bytes, positions characters
}

void FollowDeletion(GtkEditable* entry, gint start, gint end, gpointer) {
  TOfferedExtension* offered = OfferedExtensionOf(GTK_WIDGET(entry));
  if (offered == nullptr || !offered->intact) return;
  if (end < 0 || end > offered->start)
    offered->intact = false;
  else
    offered->start -= end - start;
}

// Follows the extension of the name the save chooser offers, from now on.
void FollowOfferedExtension(GtkWidget* dialog, const TFileDialogRequest& request) {
  if (request.Kind != TFileDialogKind::fdSave) return;
  GtkWidget* entry = LocationEntry(dialog);
  if (entry == nullptr) return;
  const std::string offered = gtk_entry_get_text(GTK_ENTRY(entry));
  const size_t dot = offered.rfind('.');
  if (dot == std::string::npos || dot == 0) return;
  auto* extension = new TOfferedExtension{offered.substr(dot), g_utf8_strlen(offered.c_str(), static_cast<gssize>(dot)), true};
  g_object_set_data_full(G_OBJECT(entry), kOfferedExtension, extension,
                         [](gpointer data) { delete static_cast<TOfferedExtension*>(data); });
  g_signal_connect(entry, "insert-text", G_CALLBACK(FollowInsertion), nullptr);
  g_signal_connect(entry, "delete-text", G_CALLBACK(FollowDeletion), nullptr);
}

// Whether the last part of a path has an extension ("zz.tsqp"; not ".hidden", not "zz.").
bool HasExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// The chosen file without the offered extension where the name typed in front of it has one.
std::string WithoutSecondExtension(GtkWidget* dialog, std::string fileName) {
  GtkWidget* entry = LocationEntry(dialog);
  TOfferedExtension* offered = entry != nullptr ? OfferedExtensionOf(entry) : nullptr;
  if (offered == nullptr || !offered->intact) return fileName;
  const std::string& extension = offered->text;
  if (fileName.size() <= extension.size() || fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
    return fileName;
  std::string typed = fileName.substr(0, fileName.size() - extension.size());
  return HasExtension(typed) ? typed : fileName;
}

// GTK keeps the list of recently used files in the user's data folder and, when a dialog is
// accepted, stores it there without making the folder first (it only warns). Desktop rules say
// that a program writing there creates the folder (for its owner alone) when it is missing.
void MakeUserDataFolder() { g_mkdir_with_parents(g_get_user_data_dir(), 0700); }

int ChosenFilterIndex(GtkFileChooser* chooser, int previous) {
  GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  int index = g_slist_index(filters, chosen);
  g_slist_free(filters);
  return index >= 0 ? index + 1 : previous;
}

}  // namespace

TFileDialog::TFileDialog(TComponent* owner, TFileDialogKind kind) : TComponent(owner) { request_.Kind = kind; }

bool TFileDialog::Execute() { return DialogService().ExecuteFileDialog(request_); }

bool RunGtkFileDialog(TFileDialogRequest& request) {
  InitializeWidgetSet();
  MakeUserDataFolder();
  GtkWidget* dialog = NewChooser(request);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  AddFilters(chooser, request);
  SelectPreselectionsOfOpenChooser(chooser, request);
  SetStart(chooser, request);
  FollowOfferedExtension(dialog, request);
  WatchLocationEntries(dialog);
  PlaceGtkDialogOverMainForm(GTK_WINDOW(dialog));  // at the size its contents give it
  bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  gchar* fileName = accepted ? gtk_file_chooser_get_filename(chooser) : nullptr;
  accepted = fileName != nullptr;
  if (accepted) {
    request.FileName = WithoutSecondExtension(dialog, fileName);
    LastUsedFolder() = std::filesystem::path(request.FileName).parent_path();
    request.FilterIndex = ChosenFilterIndex(chooser, request.FilterIndex);
  }
  g_free(fileName);
  DisposeReturnedDialog(dialog);
  return accepted;
}

}  // namespace tsq
