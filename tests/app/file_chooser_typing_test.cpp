// Paths typed into the open and save dialogs, as a user types them under a window manager: real
// key presses into the focused GTK chooser, then Return. The chooser must take the path as typed
// (it ignores one typed on "Recently Used"), whenever it is typed, and GTK must not complain
// meanwhile (the display tests' log check fails on a critical; a message box fails the test).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "foundation/stream.h"
#include "kit/file_dialog.h"
#include "kit/widget_set.h"
#include "program_run.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {
namespace {

// Runs the main loop for a while, as the time between a user's key presses.
void Pause(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The shown toplevel of the type for which is(widget) holds, and whether it has the focus.
GtkWidget* ShownWindow(gboolean (*is)(gpointer), bool focused) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr; it = it->next)
    if (is(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data)) &&
        (!focused || gtk_window_is_active(GTK_WINDOW(it->data))))
      found = GTK_WIDGET(it->data);
  g_list_free(windows);
  return found;
}

gboolean IsChooser(gpointer widget) { return GTK_IS_FILE_CHOOSER_DIALOG(widget); }
gboolean IsMessageBox(gpointer widget) { return GTK_IS_MESSAGE_DIALOG(widget); }

std::string MessageOf(GtkWidget* box) {
  gchar* text = nullptr;
  gchar* secondary = nullptr;
  g_object_get(box, "text", &text, "secondary-text", &secondary, nullptr);
  std::string message = std::string(text != nullptr ? text : "") + " " + (secondary != nullptr ? secondary : "");
  g_free(text);
  g_free(secondary);
  return message;
}

// A user at a chooser: `act` is offered the chooser while it has the focus, types into it and
// returns true once it has pressed Return.
struct TTyping {
  explicit TTyping(std::function<bool(GtkWidget* chooser)> actor) : act(std::move(actor)) {}
  std::function<bool(GtkWidget* chooser)> act;
  bool returned = false;
  std::string complaint;  // what a message box of GTK's said
  bool cancelling = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// A message box of GTK's (it could not read a folder, it found no such file) or a chooser still
// open long after it came cancels the chooser, so that the test fails at once with what was
// seen instead of waiting on a dialog no key will answer. The bound is no measure of speed.
gboolean WatchChooser(gpointer data) {
  auto* typing = static_cast<TTyping*>(data);
  if (GtkWidget* box = ShownWindow(IsMessageBox, false); box != nullptr) {
    typing->complaint += MessageOf(box);
    typing->cancelling = true;
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
    return TRUE;  // the chooser goes once GTK is back from the box
  }
  GtkWidget* chooser = ShownWindow(IsChooser, false);
  if (chooser == nullptr) return TRUE;
  if (typing->cancelling || std::chrono::steady_clock::now() - typing->started > std::chrono::milliseconds(kPollBoundMs)) {
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    return TRUE;
  }
  // Until the window manager has given the chooser the focus, keys would go elsewhere.
  if (!typing->returned && gtk_window_is_active(GTK_WINDOW(chooser))) typing->returned = typing->act(chooser);
  return TRUE;
}

// Runs the dialog with the user typing; whether it was accepted.
bool ExecuteTyped(TFileDialog& dialog, TTyping& typing) {
  const guint source = g_timeout_add(5, WatchChooser, &typing);
  const bool taken = dialog.Execute();
  g_source_remove(source);
  return taken;
}

#define EXPECT_NO_COMPLAINT(typing) EXPECT_EQ((typing).complaint, "") << "GTK showed a message box"

// Types the path a piece at a time, pausing after each "/", as a user at a user's pace: the
// chooser begins to read the folder just typed and to complete in it while the next keys come.
// The pause is the scenario, not a wait for a state: a sound chooser takes the path and stays
// quiet at any pace; the pause lets a reading that races the typing show itself.
void TypeAtAUsersPace(const std::string& path) {
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    end = end == std::string::npos ? path.size() : end + 1;
    EXPECT_TRUE(Xdotool("type --delay 60 '" + path.substr(start, end - start) + "'"));
    Pause(300);
    start = end;
  }
  EXPECT_TRUE(Xdotool("key Return"));
}

TEST(FileChooserTypingTest, APathTypedIntoTheOpenDialogIsTakenWithoutAComplaintOfGtk) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  InitializeWidgetSet();
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "pictures");
  const std::string picture = (dir.Path() / "pictures" / "bricks.png").string();
  WriteWholeFile(picture, "not looked at");
  TOpenDialog dialog;
  dialog.SetFilter("Grafik (*.png)|*.png");
  TTyping typing{[&](GtkWidget*) {
    TypeAtAUsersPace(picture);
    return true;  // typed once, whatever the chooser made of it
  }};
  const bool taken = ExecuteTyped(dialog, typing);
  ASSERT_TRUE(typing.returned) << "the chooser never had the focus";
  EXPECT_NO_COMPLAINT(typing);
  EXPECT_TRUE(taken) << "the typed path was not taken";
  EXPECT_EQ(dialog.FileName(), picture);
}

// GTK's chooser keeps the user's choice between the path bar and the location entry in its
// settings file; a user who once typed a path has the entry from then on.
class TLocationMode {
public:
  explicit TLocationMode(const char* mode) : file_(std::filesystem::path(g_get_user_config_dir()) / "gtk-2.0/gtkfilechooser.ini") {
    std::error_code error;
    hadFile_ = std::filesystem::exists(file_, error);
    if (hadFile_) previous_ = ReadWholeFile(file_.string());
    std::filesystem::create_directories(file_.parent_path(), error);
    WriteWholeFile(file_.string(), std::string("[Filechooser Settings]\nLocationMode=") + mode + "\n");
  }
  ~TLocationMode() {
    std::error_code error;
    if (hadFile_)
      WriteWholeFile(file_.string(), previous_);
    else
      std::filesystem::remove(file_, error);
  }
  TLocationMode(const TLocationMode&) = delete;
  TLocationMode& operator=(const TLocationMode&) = delete;

private:
  std::filesystem::path file_;
  bool hadFile_ = false;
  std::string previous_;
};

// The first widget in the tree under widget (itself included) for which is(widget) holds.
GtkWidget* FindWidget(GtkWidget* widget, const std::function<bool(GtkWidget*)>& is) {
  if (is(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) found = FindWidget(GTK_WIDGET(it->data), is);
  g_list_free(children);
  return found;
}

// The chooser's location entry while it shows; nullptr while it does not.
GtkWidget* ShownLocationEntry(GtkWidget* chooser) {
  return FindWidget(chooser, [](GtkWidget* widget) {
    return GTK_IS_ENTRY(widget) && gtk_widget_get_mapped(widget) &&
           g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0;
  });
}

// Whether the chooser's file list holds at least `count` rows: GTK has read that much of its folder.
bool ListHolds(GtkWidget* chooser, int count) {
  return FindWidget(chooser, [count](GtkWidget* widget) {
           GtkTreeModel* model = GTK_IS_TREE_VIEW(widget) ? gtk_tree_view_get_model(GTK_TREE_VIEW(widget)) : nullptr;
           return model != nullptr && gtk_tree_model_iter_n_children(model, nullptr) >= count;
         }) != nullptr;
}

// A user who begins to type the path as soon as the chooser shows, while it is still reading a
// large folder: the whole path, or its first "/" or letter and the rest once the folder is read. Return
// comes once the chooser has listed all of the folder (and so made its preselection). The keys
// typed at first reach the chooser before the folder is read whatever the machine's speed, as
// they are all sent at once, and the check comes after everything GTK does when it has read it.
TEST(FileChooserTypingTest, APathTypedBeforeTheFolderHasBeenReadIsTakenAsTyped) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  InitializeWidgetSet();
  TempDir dir;
  // The chooser preselects the first row it lists: a file, whose name it writes into the entry,
  // or a folder, listed before the files, whose name it does not.
  constexpr int kFiles = 5000;
  const std::filesystem::path files = dir.Path() / "tiles";
  const std::filesystem::path folderFirst = dir.Path() / "tiles-and-a-folder";
  std::filesystem::create_directories(files);
  std::filesystem::create_directories(folderFirst / "more");
  for (const std::filesystem::path& large : {files, folderFirst})
    for (int i = 0; i < kFiles; ++i) WriteWholeFile((large / ("tile-" + std::to_string(10000 + i) + ".png")).string(), "");
  std::filesystem::create_directories(dir.Path() / "pictures");
  const std::string picture = (dir.Path() / "pictures" / "bricks.png").string();
  WriteWholeFile(picture, "not looked at");
  // What is typed before the folder is read, and after: the whole path, its first "/", or the
  // first letter of the file the chooser then preselects (its name begins with what stands in the
  // entry; the rest must still follow the typed letter, not land in front of the name). In the
  // path bar a letter searches the list, so the letter goes only to the location entry.
  struct TTyped {
    std::string first;
    std::string rest;
    bool entryOnly;
  };
  for (const std::filesystem::path& large : {files, folderFirst}) {
    const std::string tile = (large / "tile-10001.png").string();
    const TTyped typings[] = {{picture, "", false}, {"/", picture.substr(1), false}, {"t", "ile-10001.png", true}};
    for (const char* locationMode : {"path-bar", "filename-entry"})
      for (const TTyped& typed : typings) {
        if (typed.entryOnly && std::string(locationMode) != "filename-entry") continue;
        const std::string chosen = typed.entryOnly ? tile : picture;
        SCOPED_TRACE(large.filename().string() + ", " + locationMode + ", typed before the folder is read: " + typed.first);
        const TLocationMode mode(locationMode);
        TOpenDialog dialog;
        dialog.SetFilter("Grafik (*.png)|*.png");
        dialog.SetInitialDir(large.string());
        bool begun = false;
        TTyping typing{[&](GtkWidget* chooser) {
          if (!begun) {
            EXPECT_TRUE(Xdotool("type --delay 10 '" + typed.first + "'"));
            begun = true;
          }
          if (!ListHolds(chooser, kFiles)) return false;
          if (!typed.rest.empty()) {
            EXPECT_TRUE(Xdotool("type --delay 10 '" + typed.rest + "'"));
          }
          EXPECT_TRUE(Xdotool("key Return"));
          return true;
        }};
        const bool taken = ExecuteTyped(dialog, typing);
        ASSERT_TRUE(typing.returned) << "the chooser never had the focus, or never read its folder";
        EXPECT_NO_COMPLAINT(typing);
        EXPECT_TRUE(taken) << "the typed path was not taken";
        EXPECT_EQ(dialog.FileName(), chosen);
      }
  }
}

// Whether the chooser has made its preselection: a file chosen in its list, and its name in the
// location entry where the entry shows; the save dialog's name stands in its entry from the start.
bool Preselected(GtkWidget* chooser) {
  GtkWidget* entry = ShownLocationEntry(chooser);
  const bool save = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (save) return entry != nullptr && *gtk_entry_get_text(GTK_ENTRY(entry)) != '\0';
  gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
  bool made = chosen != nullptr;
  if (made && entry != nullptr) made = std::filesystem::path(chosen).filename() == gtk_entry_get_text(GTK_ENTRY(entry));
  g_free(chosen);
  return made;
}

// A folder with files, where the chooser opens: the open chooser selects the file used last, or
// else the first it lists, and shows its name in the location entry; the save chooser offers the
// name used last with the part before its extension selected. What the user types then replaces
// the preselection: a path typed into the open chooser is taken as typed, with the path bar or
// the location entry, and a name typed into the save chooser keeps the offered extension.
TEST(FileChooserTypingTest, WhatTheUserTypesReplacesThePreselectedName) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  InitializeWidgetSet();
  TempDir dir;
  const std::filesystem::path listed = dir.Path() / "projects";
  std::filesystem::create_directories(listed);
  std::filesystem::create_directories(dir.Path() / "maps");
  for (const char* name : {"bad.tsqp", "other.tsqp"}) WriteWholeFile((listed / name).string(), "listed");
  const std::string good = (dir.Path() / "maps" / "good.tsqp").string();
  WriteWholeFile(good, "chosen");
  const std::string lastUsed = (listed / "other.tsqp").string();
  struct TCase {
    const char* what;
    const char* locationMode;
    bool save;
    std::string lastUsed;  // empty: the open chooser picks the first file it lists
    std::string typed;
    std::string chosen;
  };
  const TCase cases[] = {
      {"open, location entry, first listed file", "filename-entry", false, "", good, good},
      {"open, location entry, file used last", "filename-entry", false, lastUsed, good, good},
      {"open, path bar, file used last", "path-bar", false, lastUsed, good, good},
      {"save, location entry, name used last", "filename-entry", true, lastUsed, "new", (listed / "new.tsqp").string()},
      // A name typed with its extension gets no second one from the offered name.
      {"save, a name with its extension", "filename-entry", true, lastUsed, "zz.tsqp", (listed / "zz.tsqp").string()},
      {"save, a whole path with its extension", "filename-entry", true, lastUsed,
       (dir.Path() / "maps" / "zz.tsqp").string(), (dir.Path() / "maps" / "zz.tsqp").string()},
  };
  for (const TCase& c : cases) {
    const TLocationMode mode(c.locationMode);
    std::unique_ptr<TFileDialog> dialog;
    if (c.save)
      dialog = std::make_unique<TSaveDialog>();
    else
      dialog = std::make_unique<TOpenDialog>();
    dialog->SetFilter("Tessolit Project (*.tsqp)|*.tsqp");
    dialog->SetInitialDir(listed.string());
    dialog->SetFileName(c.lastUsed);
    TTyping typing{[&](GtkWidget* chooser) {
      if (!Preselected(chooser)) return false;
      EXPECT_TRUE(Xdotool("type --delay 20 '" + c.typed + "'"));
      EXPECT_TRUE(Xdotool("key Return"));
      return true;
    }};
    const bool taken = ExecuteTyped(*dialog, typing);
    ASSERT_TRUE(typing.returned) << c.what << ": the chooser never had the focus with a preselection";
    EXPECT_NO_COMPLAINT(typing) << c.what;
    EXPECT_TRUE(taken) << c.what << ": the typed path was not taken";
    EXPECT_EQ(dialog->FileName(), c.chosen) << c.what;
  }
}

// GTK takes the files of the folder it read away from the entry's completion while it reads the
// next one, and says nothing of it: the keys typed then must find a model to complete against.
TEST(FileChooserTypingTest, KeysTypedWhileTheCompletionHasLostItsModelDrawNoComplaintOfGtk) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  InitializeWidgetSet();
  TempDir dir;
  const std::string picture = (dir.Path() / "bricks.png").string();
  WriteWholeFile(picture, "not looked at");
  const TLocationMode mode("filename-entry");
  TOpenDialog dialog;
  dialog.SetFilter("Grafik (*.png)|*.png");
  dialog.SetInitialDir(dir.Path().string());
  TTyping typing{[&](GtkWidget* chooser) {
    GtkWidget* entry = ShownLocationEntry(chooser);
    if (entry == nullptr || !gtk_widget_has_focus(entry)) return false;
    gtk_entry_completion_set_model(gtk_entry_get_completion(GTK_ENTRY(entry)), nullptr);
    EXPECT_TRUE(Xdotool("type --delay 20 'bricks.png'"));  // in the folder it has read: no reading again
    EXPECT_TRUE(Xdotool("key Return"));
    return true;
  }};
  const bool taken = ExecuteTyped(dialog, typing);
  ASSERT_TRUE(typing.returned) << "the chooser never had the focus in its location entry";
  EXPECT_NO_COMPLAINT(typing);
  EXPECT_TRUE(taken) << "the typed path was not taken";
  EXPECT_EQ(dialog.FileName(), picture);
}

}  // namespace
}  // namespace tsq::test
