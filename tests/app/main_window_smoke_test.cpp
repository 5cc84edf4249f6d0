#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "black_box_keys.h"
#include "program_run.h"
#include "window_close.h"

namespace tsq::test {
namespace {

// The standard output of an xdotool command; empty when it failed.
std::string XdotoolOutput(const std::string& arguments) {
  std::string output;
  if (FILE* pipe = popen(("xdotool " + arguments + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

// The titles of the program's visible windows, to tell what took the keys.
std::string WindowTitlesOf(TProgramRun& run) {
  std::string titles;
  for (std::string ids = run.SearchWindows(".*"); !ids.empty();) {
    const std::string id = ids.substr(0, ids.find('\n'));
    ids = ids.find('\n') == std::string::npos ? "" : ids.substr(ids.find('\n') + 1);
    std::string name = XdotoolOutput("getwindowname " + id);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    titles += "\"" + name + "\" ";
  }
  return titles;
}

class MainWindowSmokeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  }
};

TEST_F(MainWindowSmokeTest, TheMainWindowShowsAtItsStoredSizeSurvivesStrayKeysAndClosesWithExitCodeZero) {
  TProgramCopy copy(TArchiveKind::kReal);
  TProgramRun run(copy.Executable(), copy.Folder());
  std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << "no main window\n" << run.ErrorOutput();
  std::string geometry = XdotoolOutput("getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Geometry: 652x477"), std::string::npos) << geometry;
  // Pressed as the keyboard does, into the focused window. xdotool's "key --window" presses
  // through the server while the window has the focus but sends the release as an event of its
  // own when the focus has moved meanwhile (the window manager is still placing the program's
  // windows): the server then still holds the key down and drops its next press, here the
  // Escape that was to close the Open dialog.
  ASSERT_TRUE(Keys(window, "Escape Tab space Return ctrl+z alt+x"));
  ASSERT_TRUE(HandledKeysSoFar(run, window))
      << "Ctrl+O after the stray keys got no answer; the program's windows: " << WindowTitlesOf(run) << "\n"
      << run.ErrorOutput();
  EXPECT_TRUE(run.HasWindow("Tessolit")) << run.ErrorOutput();
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();
  // As the window manager's close button does.
  ASSERT_TRUE(CloseWindow(window));
  EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
