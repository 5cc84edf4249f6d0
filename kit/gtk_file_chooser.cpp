#include "kit/gtk_file_chooser.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/chooser_completion_stand_in.h"
#include "kit/chooser_offered_extension.h"
#include "kit/chooser_typed_text.h"
#include "kit/completion_popup_width.h"
#include "kit/dialog_placement.h"
#include "kit/file_filter.h"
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

bool RunGtkFileDialog(TFileDialogRequest& request) {
  InitializeWidgetSet();
  MakeUserDataFolder();
  GtkWidget* dialog = NewChooser(request);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  AddFilters(chooser, request);
  SelectPreselectionsOfOpenChooser(chooser, request);
  SetStart(chooser, request);
  FollowOfferedExtension(dialog, request);
  StandInForMissingCompletionModels(dialog);
  KeepCompletionPopupsAtAWidthGtkTakes(dialog);
  RememberWhatTheUserTypes(dialog);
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
