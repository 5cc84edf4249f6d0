// The real program driven by keystrokes alone: a texture item is added through the menu's
// mnemonics and the GTK file chooser, the project is saved with Ctrl+S, and GNU tar reads the
// saved file.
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

// The picture chooser lists the picture as the one recently used file of a home folder of the
// test's own, so that choosing it takes two keys, whichever folder the chooser opens in.
void SeedRecentFiles(const std::filesystem::path& home, const std::string& picture) {
  std::filesystem::create_directories(home / ".local/share");
  std::ofstream(home / ".local/share/recently-used.xbel")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
         "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "<bookmark href=\"file://" << picture << "\" added=\"2020-01-01T00:00:00Z\" "
         "modified=\"2020-01-01T00:00:00Z\" visited=\"2020-01-01T00:00:00Z\"><info>"
         "<metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"image/png\"/>"
         "<bookmark:applications><bookmark:application name=\"tessolit\" exec=\"tessolit %u\" "
         "modified=\"2020-01-01T00:00:00Z\" count=\"1\"/></bookmark:applications></metadata></info>"
         "</bookmark>\n</xbel>\n";
}

// Sets an environment variable while the object lives.
class TScopedEnv {
public:
  TScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    ::setenv(name, value.c_str(), 1);
  }
  ~TScopedEnv() { ::setenv(name_, previous_.c_str(), 1); }

private:
  const char* name_;
  std::string previous_;
};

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
  const std::filesystem::path home = copy.Folder() / "home";
  SeedRecentFiles(home, picture);
  const TScopedEnv homeEnv("HOME", home.string());
  const std::string project = (copy.Folder() / "scene.tsqp").string();
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << run.ErrorOutput();

  // "&Items" opens with "&Add Item" chosen; Right goes into its sub-menu onto "&Texture", Right
  // again into that onto "&RGB".
  std::string chooser;
  for (int attempt = 0; attempt < 3 && chooser.empty(); ++attempt) {
    ASSERT_TRUE(Keys(window, "Escape Escape Escape alt+i Right Right Return"));
    chooser = run.WaitForWindow("Open");
  }
  ASSERT_FALSE(chooser.empty()) << "no picture chooser\n" << run.ErrorOutput();
  ASSERT_TRUE(Keys(chooser, "Down Return"));
  ASSERT_TRUE(WaitUntil([&] { return !run.HasWindow("Open"); })) << "the picture was not taken";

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
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();

  // The item's recomputation after the save counts as a change, so Exit may ask once more; No
  // ("alt+n", the stock button's mnemonic) ends the program, which must go down cleanly.
  ASSERT_TRUE(Keys(window, "ctrl+q"));
  const std::string question = run.WaitForWindow("Save Changes.", 50);
  if (!question.empty()) {
    ASSERT_TRUE(Keys(question, "alt+n"));
  }
  EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
