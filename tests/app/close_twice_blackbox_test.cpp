// The user ends the real program twice in one breath after saving (Ctrl+Q pressed twice, or Ctrl+Q
// and the window's close button): the program ends without a question, and the project saved
// last stays as it was. The second request reaches the program while it still handles the first:
// both are sent while it is stopped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "black_box_keys.h"
#include "program_run.h"
#include "tests/support/command_output.h"
#include "tests/support/own_display.h"
#include "tests/support/temp_dir.h"
#include "window_close.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

const char* const kQuestion = "Save Changes.";

// The heightmap preset (a texture, generators in a chain from it and a 3D preview of the texture
// and the chain's normal map) with the preview first in the list. Emptying the list goes last
// first and so takes the preview's sources while it is still there, which changes it.
void WritePreviewFirstProject(const fs::path& project) {
  const fs::path unpacked = project.parent_path() / "unpacked";
  fs::create_directories(unpacked);
  const fs::path preset = fs::path(TSQ_BINARY_DIR) / "generated" / "presets" / "heightmap.tsqp";
  ASSERT_EQ(CommandOutput("tar -xf '" + preset.string() + "' -C '" + unpacked.string() + "' 2>&1 && echo unpacked"),
            "unpacked\n");
  const std::string configFile = (unpacked / "config.mcf").string();
  std::string config = ReadWholeFile(configFile);
  // Items load in the order of their names.
  const std::string preview = "Item0000000000000005:", first = "Item0000000000000000:";
  const size_t at = config.find(preview);
  ASSERT_NE(at, std::string::npos) << config;
  ASSERT_NE(config.find("ClassName = TItem3D", at), std::string::npos) << config;
  config.replace(at, preview.size(), first);
  WriteWholeFile(configFile, config);
  ASSERT_EQ(CommandOutput("tar -cf '" + project.string() + "' -C '" + unpacked.string() +
                          "' Item0000000000000001.raw config.mcf 2>&1 && echo packed"),
            "packed\n");
}

// Opens the project through the file chooser.
void Open(TProgramRun& run, const std::string& window, const fs::path& project) {
  ASSERT_TRUE(Keys(window, "ctrl+o"));
  const std::string chooser = run.WaitForWindow("Open");
  ASSERT_FALSE(chooser.empty()) << "no chooser: the Ctrl+O was lost\n" << run.ErrorOutput();
  ASSERT_TRUE(TypePath(chooser, project.string()));
  ASSERT_TRUE(Keys(chooser, "Return"));
  ASSERT_TRUE(WaitUntil([&] { return !run.HasWindow("Open"); })) << "the project was not taken";
}

ino_t FileId(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Ctrl+S on a project with a name: the save puts a new file in place of the old one.
bool Save(TProgramRun& run, const std::string& window, const fs::path& project) {
  const ino_t before = FileId(project);
  return Keys(window, "ctrl+s") && WaitUntil([&] { return run.Ended() || FileId(project) != before; }) &&
         !run.Ended();
}

TEST(CloseTwiceBlackBoxTest, ASecondCloseDuringTheFirstAsksNothingAndLeavesTheSavedProjectAsItWas) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  const TOwnDisplay desktop(TDesktopManager::kOpenbox);
  ASSERT_TRUE(desktop.Running()) << desktop.Failure();
  struct TCase {
    const char* what;
    std::function<bool(const std::string& window)> closeTwice;
  };
  const TCase cases[] = {
      {"Ctrl+Q twice", [](const std::string&) { return Xdotool("key ctrl+q ctrl+q"); }},
      {"Ctrl+Q and the close button",
       [](const std::string& window) { return Xdotool("key ctrl+q") && CloseWindow(window); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TProgramCopy copy(TArchiveKind::kReal);
    const fs::path project = copy.Folder() / "p.tsqp";
    WritePreviewFirstProject(project);
    ASSERT_FALSE(HasFatalFailure());
    TProgramRun run(copy.Executable(), copy.Folder());
    const std::string window = run.WaitForWindow("Tessolit");
    ASSERT_FALSE(window.empty()) << run.ErrorOutput();
    Open(run, window, project);
    ASSERT_FALSE(HasFatalFailure());
    // The first save comes once the project has loaded; saved again once its items are computed
    // after the opening (each of them counts as a change), it has nothing left to save.
    for (int save = 0; save < 2; ++save) {
      ASSERT_TRUE(Save(run, window, project)) << run.ErrorOutput();
      ASSERT_TRUE(run.WaitUntilComputed()) << run.ErrorOutput();
    }
    const std::string saved = ReadWholeFile(project.string());

    // Into the focused main window, as a user's keys go.
    ASSERT_TRUE(Xdotool("windowfocus --sync " + window));
    run.Suspend();
    const bool sent = c.closeTwice(window);
    run.Resume();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WaitUntil([&] { return run.Ended() || run.HasWindow(kQuestion); }));
    if (run.HasWindow(kQuestion)) {
      ADD_FAILURE() << "a second close asked about the project that the first one emptied";
      continue;
    }
    EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
    EXPECT_TRUE(ReadWholeFile(project.string()) == saved) << "the saved project was written over";
  }
}

}  // namespace
}  // namespace tsq::test
