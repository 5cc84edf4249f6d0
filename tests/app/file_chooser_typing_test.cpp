// A path typed into the open dialog, as a user types it under a window manager: real key presses
// into the focused GTK chooser, a moment after each "/" while the chooser reads that folder, then
// Return. The chooser must take the path (it ignores one typed on "Recently Used"), and GTK must
// not complain while it reads the folders (the display tests' log check fails on a critical).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "foundation/stream.h"
#include "kit/file_dialog.h"
#include "kit/widget_set.h"
#include "program_run.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {
namespace {

struct TTyping {
  std::string path;
  bool typed = false;
  std::chrono::steady_clock::time_point returnPressed{};
};

// Runs the main loop for a while, as the time between a user's key presses.
void Pause(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

GtkWidget* FocusedChooser() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr; it = it->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_window_is_active(GTK_WINDOW(it->data))) found = GTK_WIDGET(it->data);
  g_list_free(windows);
  return found;
}

// A chooser still open long after Return did not take the path: it is cancelled, so that the
// test fails instead of hanging. The bound is no measure of speed.
void CancelLongAfterReturn(GtkWidget* chooser, std::chrono::steady_clock::time_point returnPressed) {
  const auto waited = std::chrono::steady_clock::now() - returnPressed;
  if (chooser != nullptr && waited > std::chrono::milliseconds(kPollBoundMs))
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
}

gboolean TypeIntoChooser(gpointer data) {
  auto* typing = static_cast<TTyping*>(data);
  GtkWidget* chooser = FocusedChooser();
  if (typing->typed) {
    CancelLongAfterReturn(chooser, typing->returnPressed);
    return TRUE;
  }
  if (chooser == nullptr) return TRUE;  // until the window manager has given it the focus
  const std::string& path = typing->path;
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    end = end == std::string::npos ? path.size() : end + 1;
    EXPECT_TRUE(Xdotool("type --delay 60 '" + path.substr(start, end - start) + "'"));
    // The pause is the scenario, not a wait for a state: a user's pace, at which the chooser
    // begins to read the folder just typed and to complete in it while the next keys come. A
    // sound chooser takes the path and stays quiet at any pace; the pause lets a reading that
    // races the typing show itself (a GTK critical, a path not taken).
    Pause(300);
    start = end;
  }
  EXPECT_TRUE(Xdotool("key Return"));
  typing->typed = true;
  typing->returnPressed = std::chrono::steady_clock::now();
  return TRUE;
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
  TTyping typing{picture, false, {}};
  const guint source = g_timeout_add(20, TypeIntoChooser, &typing);
  const bool taken = dialog.Execute();
  g_source_remove(source);
  ASSERT_TRUE(typing.typed) << "the chooser never had the focus";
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

// The chooser's location entry while it shows; nullptr while it does not.
GtkWidget* ShownLocationEntry(GtkWidget* widget) {
  if (GTK_IS_ENTRY(widget) && gtk_widget_get_mapped(widget) &&
      g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0)
    return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next)
    found = ShownLocationEntry(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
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

struct TPreselectedTyping {
  std::string path;
  bool typed = false;
  std::chrono::steady_clock::time_point returnPressed{};
};

gboolean TypeOverPreselection(gpointer data) {
  auto* typing = static_cast<TPreselectedTyping*>(data);
  GtkWidget* chooser = FocusedChooser();
  if (typing->typed) {
    CancelLongAfterReturn(chooser, typing->returnPressed);
    return TRUE;
  }
  if (chooser == nullptr || !Preselected(chooser)) return TRUE;
  EXPECT_TRUE(Xdotool("type --delay 20 '" + typing->path + "'"));
  EXPECT_TRUE(Xdotool("key Return"));
  typing->typed = true;
  typing->returnPressed = std::chrono::steady_clock::now();
  return TRUE;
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
    TPreselectedTyping typing{c.typed, false, {}};
    const guint source = g_timeout_add(20, TypeOverPreselection, &typing);
    const bool taken = dialog->Execute();
    g_source_remove(source);
    ASSERT_TRUE(typing.typed) << c.what << ": the chooser never had the focus with a preselection";
    EXPECT_TRUE(taken) << c.what << ": the typed path was not taken";
    EXPECT_EQ(dialog->FileName(), c.chosen) << c.what;
  }
}

// GTK takes the files of the folder it read away from the entry's completion while it reads the
// next one, and says nothing of it: the keys typed then must find a model to complete against.
gboolean TypeAfterCompletionLostItsModel(gpointer data) {
  auto* typing = static_cast<TTyping*>(data);
  GtkWidget* chooser = FocusedChooser();
  if (typing->typed) {
    CancelLongAfterReturn(chooser, typing->returnPressed);
    return TRUE;
  }
  GtkWidget* entry = chooser != nullptr ? ShownLocationEntry(chooser) : nullptr;
  if (entry == nullptr || !gtk_widget_has_focus(entry)) return TRUE;
  gtk_entry_completion_set_model(gtk_entry_get_completion(GTK_ENTRY(entry)), nullptr);
  EXPECT_TRUE(Xdotool("type --delay 20 '" + typing->path + "'"));
  EXPECT_TRUE(Xdotool("key Return"));
  typing->typed = true;
  typing->returnPressed = std::chrono::steady_clock::now();
  return TRUE;
}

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
  TTyping typing{"bricks.png", false, {}};  // in the folder it has read: no reading again
  const guint source = g_timeout_add(20, TypeAfterCompletionLostItsModel, &typing);
  const bool taken = dialog.Execute();
  g_source_remove(source);
  ASSERT_TRUE(typing.typed) << "the chooser never had the focus in its location entry";
  EXPECT_TRUE(taken) << "the typed path was not taken";
  EXPECT_EQ(dialog.FileName(), picture);
}

}  // namespace
}  // namespace tsq::test
