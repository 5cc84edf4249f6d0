// A path typed into the open dialog, as a user types it under a window manager: real key presses
// into the focused GTK chooser, a moment after each "/" while the chooser reads that folder, then
// Return. The chooser must take the path (it ignores one typed on "Recently Used"), and GTK must
// not complain while it reads the folders (the display tests' log check fails on a critical).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

gboolean TypeIntoChooser(gpointer data) {
  auto* typing = static_cast<TTyping*>(data);
  GtkWidget* chooser = FocusedChooser();
  if (typing->typed) {
    // A chooser still open long after Return did not take the path: it is cancelled, so that
    // the test fails instead of hanging. The bound is no measure of speed.
    const auto waited = std::chrono::steady_clock::now() - typing->returnPressed;
    if (chooser != nullptr && waited > std::chrono::milliseconds(kPollBoundMs))
      gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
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

}  // namespace
}  // namespace tsq::test
