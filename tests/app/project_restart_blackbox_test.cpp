// A project with an item of every class, saved here, then opened by the real program started
// anew (as a black box, driven by keys) and saved again under another name before it quits:
// both files hold the same items, links and settings and the same pictures byte for byte, and
// the second opened here computes the same pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "black_box_keys.h"
#include "every_item_project.h"
#include "program_run.h"
#include "tests/support/items/project_config.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/own_display.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

// The project's members other than the configuration, by their neutral names.
std::map<std::string, std::string> Members(const fs::path& project, const fs::path& folder) {
  fs::create_directories(folder);
  const std::string listing =
      CommandOutput("tar -xf '" + project.string() + "' -C '" + folder.string() + "' 2>&1 && echo unpacked");
  EXPECT_EQ(listing, "unpacked\n") << project;
  const auto names = NeutralNames(ReadWholeFile((folder / "config.mcf").string()));
  std::map<std::string, std::string> members;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name != "config.mcf") members[Neutralised(name, names)] = ReadWholeFile(entry.path().string());
  }
  return members;
}

// Opens the project in the running program through the file chooser and saves it as another.
void OpenAndSaveAs(TProgramRun& run, const std::string& window, const fs::path& from, const fs::path& to) {
  ASSERT_TRUE(Keys(window, "ctrl+o"));
  const std::string chooser = run.WaitForWindow("Open");
  ASSERT_FALSE(chooser.empty()) << "no chooser: the Ctrl+O was lost\n" << run.ErrorOutput();
  ASSERT_TRUE(TypePath(chooser, from.string()));
  ASSERT_TRUE(Keys(chooser, "Return"));
  ASSERT_TRUE(WaitUntil([&] { return !run.HasWindow("Open"); })) << "the project was not taken";
  // Ctrl+Shift+S goes at once, while the project loads: the program holds the key until the load
  // has ended and then shows the save dialog.
  ASSERT_TRUE(Keys(window, "ctrl+shift+s"));
  const std::string saver = run.WaitForWindow("Save");
  ASSERT_FALSE(saver.empty()) << "no save dialog: the Ctrl+Shift+S pressed as the project opened was lost\n"
                              << run.ErrorOutput();
  ASSERT_TRUE(TypePath(saver, to.string()));
  ASSERT_TRUE(Keys(saver, "Return"));
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code error;
    return fs::exists(to, error) && !run.HasWindow("Save");
  })) << run.ErrorOutput();
}

using ProjectRestartBlackBoxTest = EveryItemProjectTest;

TEST_F(ProjectRestartBlackBoxTest, AProjectOfEveryClassComesBackWholeFromTheProgramStartedAgain) {
  BuildEveryItemProject();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitAllComputed());
  // What the reopened project must hold is the project as built and saved: a link that the
  // building missed is the building's fault, and is not to be taken for one the opening lost.
  const TGraph built = ProjectGraph();
  EXPECT_EQ(built, EveryItemGraph()) << "the building did not make the planned graph";
  const auto pixels = Pixels();
  const fs::path first = dir_.Path() / "every-item.tsqp";
  const fs::path second = dir_.Path() / "saved-again.tsqp";
  SaveAs(first.string());
  ASSERT_TRUE(fs::exists(first));
  ResetProject();

  {
    const TOwnDisplay desktop(TDesktopManager::kOpenbox);
    ASSERT_TRUE(desktop.Running()) << desktop.Failure();
    TProgramCopy copy(TArchiveKind::kReal);
    TProgramRun run(copy.Executable(), copy.Folder());
    const std::string window = run.WaitForWindow("Tessolit");
    ASSERT_FALSE(window.empty()) << "no main window\n" << run.ErrorOutput();
    OpenAndSaveAs(run, window, first, second);
    ASSERT_TRUE(HandledKeysSoFar(run, window)) << "Ctrl+O got no answer\n" << run.ErrorOutput();
    EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();
    // The items' recomputation after opening counts as a change, so Exit may ask (or the program
    // ends at once); No ends it.
    ASSERT_TRUE(Keys(window, "ctrl+q"));
    const std::string question = run.WaitForWindow("Save Changes.");
    if (!question.empty()) {
      ASSERT_TRUE(Keys(question, "alt+n"));
    }
    EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
  }

  const std::string config = NormalisedConfig(first.string());
  ASSERT_NE(config, "");
  EXPECT_EQ(NormalisedConfig(second.string()), config);
  const auto members = Members(first, dir_.Path() / "first");
  const auto again = Members(second, dir_.Path() / "second");
  EXPECT_FALSE(members.empty());
  std::vector<std::string> names, namesAgain;
  for (const auto& [name, bytes] : members) names.push_back(name);
  for (const auto& [name, bytes] : again) namesAgain.push_back(name);
  EXPECT_EQ(namesAgain, names);
  for (const auto& [name, bytes] : members)
    if (again.count(name) != 0) {
      EXPECT_TRUE(again.at(name) == bytes) << name << " differs";
    }

  Open(second.string());
  EXPECT_EQ(ProjectGraph(), built) << "opened in this process";
  ASSERT_TRUE(WaitAllComputed());
  ExpectSamePixels(pixels, "saved by the program started again");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
