// The real program driven by keystrokes alone: a texture item is added through the menu's
// mnemonics and a path typed into the GTK file chooser, the project is saved with Ctrl+S, and
// GNU tar reads the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/support/own_display.h"
#include "black_box_keys.h"
#include "program_run.h"

namespace tsq::test {
namespace {

TEST(MainWindowBlackBoxTest, ATextureItemAddedByKeysIsSavedAsAProjectArchive) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  const TOwnDisplay desktop(TDesktopManager::kOpenbox);
  ASSERT_TRUE(desktop.Running()) << desktop.Failure();
  TProgramCopy copy(TArchiveKind::kReal);
  const std::string picture = (copy.Folder() / "picture.png").string();
  {
    TMemoryStream stream;
    testing_bitmap::MakeImage(tfRGB8ub3, 8, 8)->SaveToStream(stream, ftPNG);
    std::ofstream(picture, std::ios::binary) << stream.ToString();
  }
  const std::string project = (copy.Folder() / "scene.tsqp").string();
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << run.ErrorOutput();

  // "&Items" opens with "&Add Item" chosen; Right goes into its sub-menu onto "&Texture", Right
  // again into that onto "&RGB".
  ASSERT_TRUE(Keys(window, "alt+i Right Right Return"));
  const std::string chooser = run.WaitForWindow("Open");
  ASSERT_FALSE(chooser.empty()) << "no picture chooser: a key of Alt+I Right Right Return was lost\n"
                                << run.ErrorOutput();
  // The user types the picture's path and presses Return: the chooser opens in a folder (the
  // working folder), where GTK takes a typed path, and not in "Recently Used", where it ignores
  // it (and complains about its completion, which the check of the program's output catches).
  ASSERT_TRUE(TypePath(chooser, picture));
  ASSERT_TRUE(Keys(chooser, "Return"));
  ASSERT_TRUE(WaitUntil([&] { return !run.HasWindow("Open"); })) << "the typed path was not taken";

  ASSERT_TRUE(Keys(window, "ctrl+s"));
  const std::string saver = run.WaitForWindow("Save");
  ASSERT_FALSE(saver.empty()) << "Ctrl+S asked for no name\n" << run.ErrorOutput();
  ASSERT_TRUE(TypePath(saver, project));
  ASSERT_TRUE(Keys(saver, "Return"));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(project) && !run.HasWindow("Save"); }))
      << run.ErrorOutput();

  const std::string members = CommandOutput("tar -tf '" + project + "' 2>&1");
  EXPECT_NE(members.find("config.mcf"), std::string::npos) << members;
  // The picture is stored even when the save came before its load was done.
  EXPECT_NE(members.find(".raw"), std::string::npos) << members;
  const std::string config = CommandOutput("tar -xOf '" + project + "' config.mcf 2>&1");
  EXPECT_NE(config.find("ClassName = TTextureItem"), std::string::npos) << config;
  EXPECT_NE(config.find("Format = tfRGB8ub3"), std::string::npos) << config;
  ASSERT_TRUE(HandledKeysSoFar(run, window)) << "Ctrl+O got no answer\n" << run.ErrorOutput();
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();

  // The item's recomputation after the save counts as a change, so Exit may ask once more; No
  // ("alt+n", the stock button's mnemonic) ends the program, which must go down cleanly. The
  // program either asks or ends.
  ASSERT_TRUE(Keys(window, "ctrl+q"));
  const std::string question = run.WaitForWindow("Save Changes.");
  if (!question.empty()) {
    ASSERT_TRUE(Keys(question, "alt+n"));
  }
  EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
