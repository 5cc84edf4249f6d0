// A whole task in the real program under a window manager without a single mouse event: a
// texture added by a typed path, a normal map generator added from the menu, its source chosen
// in "Select Item" reached by Tab, a value changed, the project saved by a typed name, opened
// again and saved once more. Both saves hold the same project, with the link and the value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/support/items/project_config.h"
#include "tests/support/own_display.h"
#include "tests/support/temp_dir.h"
#include "black_box_keys.h"
#include "program_run.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

// Types into a chooser's location entry and takes it with Return. An open chooser selects the
// name it offers, so a typed path replaces it; a save chooser selects the part of the name it
// offers before the extension, as GTK's do, so a typed name keeps the extension.
void TakeTyped(TProgramRun& run, const std::string& chooser, const std::string& title, const std::string& typed) {
  ASSERT_TRUE(TypePath(chooser, typed));
  ASSERT_TRUE(Keys(chooser, "Return"));
  ASSERT_TRUE(WaitUntil([&] { return !run.HasWindow(title); })) << "\"" << typed << "\" was not taken\n"
                                                                 << run.ErrorOutput();
}

// Saves the project under what is typed into the save chooser, and waits for the file that must
// come of it.
void SaveAs(TProgramRun& run, const std::string& window, const std::string& typed, const fs::path& project) {
  ASSERT_TRUE(Keys(window, "ctrl+shift+s"));
  const std::string saver = run.WaitForWindow("Save");
  ASSERT_FALSE(saver.empty()) << "Ctrl+Shift+S asked for no name\n" << run.ErrorOutput();
  TakeTyped(run, saver, "Save", typed);
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code error;
    return fs::exists(project, error);
  })) << "no " << project << " after \"" << typed << "\" was typed\n"
      << run.ErrorOutput();
}

TEST(KeyboardOnlyBlackBoxTest, ATextureANormalMapWithItsSourceAValueAndTheProjectSavedAndOpenedByKeysAlone) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  const TOwnDisplay desktop(TDesktopManager::kOpenbox);
  ASSERT_TRUE(desktop.Running()) << desktop.Failure();
  TempDir dir;
  fs::create_directories(dir.Path() / "maps");
  const fs::path picture = dir.Path() / "maps" / "height.png";
  {
    TMemoryStream stream;
    testing_bitmap::MakeImage(tfRGB8ub3, 4096, 4096)->SaveToStream(stream, ftPNG);
    std::ofstream(picture, std::ios::binary) << stream.ToString();
  }
  const fs::path first = dir.Path() / "keyboard.tsqp";
  const fs::path second = dir.Path() / "keyboard-again.tsqp";
  TProgramCopy copy(TArchiveKind::kReal);
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << run.ErrorOutput();

  // "&Items" / "&Add Item" / "&Texture" / "&RGB", and the picture's path typed.
  ASSERT_TRUE(Keys(window, "alt+i Right Right Return"));
  const std::string chooser = run.WaitForWindow("Open");
  ASSERT_FALSE(chooser.empty()) << "no picture chooser\n" << run.ErrorOutput();
  TakeTyped(run, chooser, "Open", picture.string());

  // "&Add Item" / "&Generator" (after "&Texture" and "&Filter") / "N&ormal Map", the sixth entry.
  ASSERT_TRUE(Keys(window, "alt+i Right Down Down Right Down Down Down Down Down Return"));

  // The focus started on the tool bar and stayed there; Tab goes on through the two node windows
  // into the docked form: its four texture lists, the source's edit and its "...".
  ASSERT_TRUE(Keys(window, "Tab Tab Tab Tab Tab Tab Tab Tab Return"));
  const std::string picker = run.WaitForWindow("Select Item");
  ASSERT_FALSE(picker.empty()) << "Tab did not reach the \"...\" beside \"Source:\"\n" << run.ErrorOutput();
  // "- no Source -" first, then the texture.
  ASSERT_TRUE(Keys(picker, "Down Return"));
  ASSERT_TRUE(WaitUntil([&] { return !run.HasWindow("Select Item"); })) << run.ErrorOutput();

  // Back on "...": past the mask's edit and button and the level's slider and value to
  // "Exponential", which Space ticks.
  ASSERT_TRUE(Keys(window, "Tab Tab Tab Tab Tab space"));
  // The first save offers no name: the whole path is typed.
  SaveAs(run, window, first.string(), first);
  if (HasFatalFailure()) return;

  // "New Project" asks about the changes the recomputation made after the save; then the project
  // is opened by its typed path.
  ASSERT_TRUE(Keys(window, "ctrl+n"));
  if (const std::string question = run.WaitForWindow("Save Changes."); !question.empty()) {
    ASSERT_TRUE(Keys(question, "alt+n"));
  }
  ASSERT_TRUE(Keys(window, "ctrl+o"));
  const std::string opener = run.WaitForWindow("Open");
  ASSERT_FALSE(opener.empty()) << "no project chooser\n" << run.ErrorOutput();
  TakeTyped(run, opener, "Open", first.string());
  // The save chooser offers the name saved last, in its folder: the name typed over its part
  // before ".tsqp" keeps the extension.
  SaveAs(run, window, second.stem().string(), second);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(HandledKeysSoFar(run, window)) << run.ErrorOutput();
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();

  ASSERT_TRUE(Keys(window, "ctrl+q"));
  if (const std::string question = run.WaitForWindow("Save Changes."); !question.empty()) {
    ASSERT_TRUE(Keys(question, "alt+n"));
  }
  EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();

  const std::string config = NormalisedConfig(first.string());
  // The texture is the first item, the normal map takes it as its source, "Exponential" ticked
  // (the configuration writes true as -1).
  EXPECT_NE(config.find("ClassName = TTextureItem"), std::string::npos) << config;
  EXPECT_NE(config.find("ClassName = TNormalMapGenerator\n    Exponential = -1"), std::string::npos)
      << "the value was not changed\n" << config;
  EXPECT_NE(config.find("Sources:\n      000 = ItemN100"), std::string::npos) << "the source was not chosen\n" << config;
  EXPECT_EQ(NormalisedConfig(second.string()), config) << "the project opened again is another";
}

}  // namespace
}  // namespace tsq::test
