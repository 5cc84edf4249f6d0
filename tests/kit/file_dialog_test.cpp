/*
 * Checks how filter texts are parsed and what real GTK choosers show and return for open and save
 * dialogs. Execute does not return until the chooser is answered, so a timer started before it
 * looks for the chooser from inside the running main loop. The first look records title, filters
 * and start name in a probe, and every look up to a limit calls the test's own answer function.
 * The probe has to outlive the watch that owns the timer. The folder test also depends on state of
 * the whole process: the working directory and the folder used last.
 */
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/file_dialog.h"
#include "kit/file_filter.h"
#include "kit_test_support.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {
namespace {

// The filters of the program's picture dialogs.
constexpr const char* kOpenPictureFilter =
    "Grafik (*.png;*.bmp;*.jpeg;*.jpg;*.dds;*.tga;*.raw)|*.png;*.bmp;*.jpeg;*.jpg;*.dds;*.tga;*.raw|Portable Network "
    "Graphic (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|Joint Picture Expert Group (*.jpeg;*.jpg)|*.jpeg;*.jpg|RAW-Image "
    "(*.raw)|*.raw|TARGA (*.tga)|*.tga|Direct Draw Surface (*.dds)|*.dds|Alle Dateien (*.*)|*.*";
// The order differs from the open filter: counted from zero, entry 3 is TARGA here and JPEG there.
constexpr const char* kSavePictureFilter =
    "Portable Network Graphic (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|Joint Picture Expert Group (*.jpeg;*.jpg)|*.jpeg;"
    "*.jpg|TARGA (*.tga)|*.tga|Direct Draw Surface (*.dds)|*.dds|RAW-Image (*.raw)|*.raw";

TEST(FileFilterTest, FilterTextsSplitIntoNamesAndPatterns) {
  using E = TFileFilterEntry;
  struct Case {
    const char* text;
    std::vector<E> entries;
  };
  // The cases fix the rules for odd texts. Spaces around a pattern and empty patterns between
  // semicolons are dropped, and "*.*" becomes "*" so that names without a dot match too. An empty
  // text gives no entries, a last name without a bar is ignored, and a name with a bar but no
  // pattern is kept with an empty list.
  const std::vector<Case> cases{
      {"Tessolit Project (*.tsqp)|*.tsqp", {E{"Tessolit Project (*.tsqp)", {"*.tsqp"}}}},
      {"Joint Picture Expert Group (*.jpeg;*.jpg)|*.jpeg; *.jpg ;;|Alle Dateien (*.*)|*.*",
       {E{"Joint Picture Expert Group (*.jpeg;*.jpg)", {"*.jpeg", "*.jpg"}}, E{"Alle Dateien (*.*)", {"*"}}}},
      {"", {}},
      {"A|*.a|Dangling name", {E{"A", {"*.a"}}}},
      {"Everything|", {E{"Everything", {}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.text), c.entries) << c.text;
  EXPECT_EQ(ParseFileFilter(kOpenPictureFilter).size(), 8u);
}

// What the GTK chooser showed, and what the "user" does in it once it is on screen.
struct ChooserProbe {
  // Called on every look at the shown dialog until it has gone; true once it has answered.
  std::function<bool(GtkFileChooser*)> act;
  bool answered = false;
  // Counts the timer calls that found the dialog on the screen. At 10 ms a call, the limit of 2000
  // looks is about 20 seconds, and the 100 looks of ShownFolderThen are about one second.
  int looks = 0;
  std::string title;
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  std::vector<std::string> filterNames;
  std::vector<std::vector<std::string>> matches;  // per filter: which of kProbeNames it lets through
  // Counted from zero, while the FilterIndex of a dialog counts from one. It is -1 if the
  // chooser's current filter is not in its list.
  int selectedFilter = -1;
  std::string currentName;
};

// "b.JPG" shows that the patterns respect case, and "README" that "*" also takes a name without a
// dot.
const std::vector<std::string> kProbeNames{"a.png", "b.JPG", "c.jpg", "d.tsqp", "README", "e.raw"};

bool Lets(GtkFileFilter* filter, const std::string& name) {
  GtkFileFilterInfo info{};
  // GTK skips a filter rule whose needed fields are not declared here, and pattern rules are
  // tested against the display name, so the flags must agree with the fields filled in below.
  info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
  info.display_name = name.c_str();
  info.filename = name.c_str();
  return gtk_file_filter_filter(filter, &info);
}

// Timer callback that runs inside the dialog's main loop. It returns TRUE on every path, since
// returning FALSE would remove the timer while ProbeWatch still holds its id.
gboolean ProbeChooser(gpointer data) {
  auto* probe = static_cast<ChooserProbe*>(data);
  GtkWidget* dialog = nullptr;
  // The caller owns the list but not the windows in it, so the list alone is freed.
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr; it = it->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data))) dialog = GTK_WIDGET(it->data);
  g_list_free(windows);
  // The dialog is not mapped yet, or has already gone: look again at the next tick.
  if (dialog == nullptr) return TRUE;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Both fields are still empty on the first look, so this part records the dialog as it opened.
  // It has to come before act, which may choose another filter or name.
  if (probe->filterNames.empty() && probe->title.empty()) {
    probe->title = gtk_window_get_title(GTK_WINDOW(dialog));
    probe->action = gtk_file_chooser_get_action(chooser);
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* it = filters; it != nullptr; it = it->next) {
      auto* filter = GTK_FILE_FILTER(it->data);
      probe->filterNames.push_back(gtk_file_filter_get_name(filter));
      std::vector<std::string> let;
      for (const std::string& name : kProbeNames)
        if (Lets(filter, name)) let.push_back(name);
      probe->matches.push_back(let);
    }
    // The position of the current filter is found by comparing pointers, as the list holds the
    // same objects that the chooser returns.
    probe->selectedFilter = g_slist_index(filters, gtk_file_chooser_get_filter(chooser));
    g_slist_free(filters);
    if (probe->action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // The name the dialog starts with, in its name entry.
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
      if (GTK_IS_ENTRY(focus)) probe->currentName = gtk_entry_get_text(GTK_ENTRY(focus));
    }
  }
  // GTK may refuse an answer while it still reads the folder: the answer is given again until
  // the dialog goes, and a dialog that never takes it is cancelled, so that the test fails
  // instead of hanging.
  if (++probe->looks > 2000)
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  else
    probe->answered = probe->act(chooser) || probe->answered;
  return TRUE;
}

// Looks at the screen for the probe's dialog while the test runs a dialog.
class ProbeWatch {
public:
  // The timer keeps a plain pointer to the probe, so the probe must be declared before the watch
  // and live longer.
  explicit ProbeWatch(ChooserProbe& probe) : source_(g_timeout_add(10, ProbeChooser, &probe)) {}
  ~ProbeWatch() { g_source_remove(source_); }

private:
  guint source_;
};

// The index counts from zero in the order in which the filters were added. The list is a copy that
// is freed here, while the filters stay with the chooser.
void SelectFilter(GtkFileChooser* chooser, int index) {
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(g_slist_nth_data(filters, index)));
  g_slist_free(filters);
}

using FileDialogTest = KitTest;

TEST_F(FileDialogTest, AnOpenDialogShowsTheFiltersWithTheirPatternsAndReturnsTheChoiceAndFilterIndex) {
  TempDir dir;
  // The file has to exist before the dialog opens, because an open dialog can select it only after
  // finding it in the folder.
  WriteWholeFile(dir.File("photo.jpg"), "x");
  TOpenDialog dialog;
  dialog.SetFilter(kOpenPictureFilter);
  dialog.SetFilterIndex(4);
  dialog.SetInitialDir(dir.Path().string());
  ChooserProbe probe;
  probe.act = [&](GtkFileChooser* chooser) {
    // Entry 7 counted from zero is the last of the eight filters, which the dialog reports as
    // index 8 afterwards. The repeated looks choose it again without harm.
    SelectFilter(chooser, 7);
    gtk_file_chooser_select_filename(chooser, dir.File("photo.jpg").c_str());
    gchar* chosen = gtk_file_chooser_get_filename(chooser);  // once the folder has been read
    bool ready = chosen != nullptr;
    g_free(chosen);
    if (ready) gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(chooser))), GTK_RESPONSE_ACCEPT);
    return ready;
  };
  {
    // The timer has to run before Execute blocks, and the end of this block stops it before the
    // probe is examined.
    ProbeWatch watch(probe);
    ASSERT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(probe.action, GTK_FILE_CHOOSER_ACTION_OPEN);
  EXPECT_EQ(probe.title, "Open");
  // This stops the test when the count is wrong, because the lines below index up to entry 7.
  ASSERT_EQ(probe.filterNames.size(), 8u);
  EXPECT_EQ(probe.filterNames[0], "Grafik (*.png;*.bmp;*.jpeg;*.jpg;*.dds;*.tga;*.raw)");
  EXPECT_EQ(probe.filterNames[7], "Alle Dateien (*.*)");
  // The first filter lists "*.jpg" but not "*.JPG", so "b.JPG" is left out although it is a
  // picture name.
  EXPECT_EQ(probe.matches[0], (std::vector<std::string>{"a.png", "c.jpg", "e.raw"}));
  EXPECT_EQ(probe.matches[3], (std::vector<std::string>{"c.jpg"}));
  EXPECT_EQ(probe.matches[7], kProbeNames) << "all files, also those without a dot";
  EXPECT_EQ(probe.selectedFilter, 3) << "filter index 4 is the fourth filter";
  EXPECT_EQ(dialog.FileName(), dir.File("photo.jpg"));
  EXPECT_EQ(dialog.FilterIndex(), 8);
}

TEST_F(FileDialogTest, ASaveDialogAddsNoExtensionAndCancelChangesNothing) {
  TempDir dir;
  TSaveDialog dialog;
  dialog.SetTitle("Save Texture");
  dialog.SetFilter(kSavePictureFilter);
  dialog.SetFilterIndex(99);  // outside the list: the first filter
  dialog.SetFileName(dir.File("start.png"));
  ChooserProbe probe;
  probe.act = [&](GtkFileChooser* chooser) {
    SelectFilter(chooser, 3);
    gtk_file_chooser_set_current_folder(chooser, dir.Path().c_str());
    // The chosen filter is TARGA, so a dialog that completed names would add ".tga" or replace
    // ".old".
    gtk_file_chooser_set_current_name(chooser, "texture.png.old");
    gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(chooser))), GTK_RESPONSE_ACCEPT);
    return true;
  };
  {
    ProbeWatch watch(probe);
    ASSERT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(probe.action, GTK_FILE_CHOOSER_ACTION_SAVE);
  EXPECT_EQ(probe.title, "Save Texture");
  EXPECT_EQ(probe.selectedFilter, 0);
  EXPECT_EQ(probe.currentName, "start.png");
  EXPECT_EQ(dialog.FileName(), dir.File("texture.png.old")) << "the name as typed, whatever the filter";
  EXPECT_EQ(dialog.FilterIndex(), 4);

  // The same dialog runs again and starts from what the accepted run left: filter index 4, which
  // the probe sees as 3. The user picks entry 1 before cancelling, so an index written back on
  // cancel would show as 2.
  ChooserProbe cancel;
  cancel.act = [](GtkFileChooser* chooser) {
    SelectFilter(chooser, 1);
    gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(chooser))), GTK_RESPONSE_CANCEL);
    return true;
  };
  {
    ProbeWatch watch(cancel);
    EXPECT_FALSE(dialog.Execute());
  }
  EXPECT_EQ(cancel.selectedFilter, 3) << "the filter chosen last time";
  EXPECT_EQ(dialog.FileName(), dir.File("texture.png.old"));
  EXPECT_EQ(dialog.FilterIndex(), 4);
}

// The folder a chooser shows once it is on screen, then the user's answer. GTK reports the folder
// once it has begun to read it; on "Recently Used" it reports none, also after a second of looks.
std::string ShownFolderThen(TFileDialog& dialog, const std::function<bool(GtkFileChooser*)>& answer) {
  // Empty until the folder is known. After that the looks go straight to the answer, so a folder
  // the answer itself changes to does not replace the first one.
  std::string folder;
  ChooserProbe probe;
  probe.act = [&](GtkFileChooser* chooser) {
    if (folder.empty()) {
      gchar* shown = gtk_file_chooser_get_current_folder(chooser);
      if (shown != nullptr) folder = shown;
      g_free(shown);
      // The look is counted before act is called, so looks 1 to 99 wait here and look 100 settles
      // for no folder.
      if (folder.empty() && probe.looks < 100) return false;
      if (folder.empty()) folder = "(none: Recently Used)";
    }
    return answer(chooser);
  };
  ProbeWatch watch(probe);
  // The result is not used, since callers cancel as well as accept and want the folder alone.
  dialog.Execute();
  return folder;
}

TEST_F(FileDialogTest, ADialogWithoutAFolderOpensInTheWorkingFolderThenInTheFolderUsedLast) {
  TempDir working, pictures;
  WriteWholeFile(pictures.File("bricks.png"), "x");
  // The working directory belongs to the whole process, so it is kept here and set back at the
  // end. The checks in between do not stop the test, which lets a failed one still reach that
  // line.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(working.Path());
  const auto cancel = [](GtkFileChooser* chooser) {
    gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(chooser))), GTK_RESPONSE_CANCEL);
    return true;
  };
  const auto choose = [&](GtkFileChooser* chooser) {
    gtk_file_chooser_select_filename(chooser, pictures.File("bricks.png").c_str());
    gchar* chosen = gtk_file_chooser_get_filename(chooser);  // once the folder has been read
    const bool ready = chosen != nullptr;
    g_free(chosen);
    if (ready) gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(chooser))), GTK_RESPONSE_ACCEPT);
    return ready;
  };
  // Separate dialog objects show that the folder used last is shared between dialogs, and between
  // the open and the save kind.
  TOpenDialog first, second;
  TSaveDialog third;
  EXPECT_EQ(ShownFolderThen(first, cancel), working.Path().string()) << "not \"Recently Used\"";
  // The run before was cancelled without choosing anything, so the dialog still opens in the
  // working folder. This run accepts a file, which makes the pictures folder the one used last.
  EXPECT_EQ(ShownFolderThen(first, choose), working.Path().string());
  EXPECT_EQ(first.FileName(), pictures.File("bricks.png"));
  EXPECT_EQ(ShownFolderThen(second, cancel), pictures.Path().string()) << "another dialog: the folder used last";
  EXPECT_EQ(ShownFolderThen(third, cancel), pictures.Path().string());
  third.SetInitialDir(working.Path().string());
  EXPECT_EQ(ShownFolderThen(third, cancel), working.Path().string()) << "a dialog's own folder comes first";
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace tsq::test
