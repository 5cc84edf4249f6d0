// The real program as a black box: a preset opened through the menu with the keyboard and saved
// as a project through the real save dialog; GNU tar then lists what was written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_run.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

// Keys to one window, one after another: a loaded machine may need a moment to open each menu.
bool Keys(const std::string& window, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (!Xdotool("key --window " + window + " " + key)) return false;
    ::usleep(400000);
  }
  return true;
}

bool WaitForFile(const fs::path& file) {
  for (int round = 0; round < 600; ++round) {
    std::error_code error;
    if (fs::exists(file, error) && fs::file_size(file, error) > 0) return true;
    ::usleep(100000);
  }
  return false;
}

TEST(PresetBlackBoxTest, TheHeightmapPresetOpensFromTheMenuAndSavesAsAProjectThatTarLists) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  TProgramCopy copy(TArchiveKind::kReal);
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << "no main window\n" << run.ErrorOutput();

  // "&File", down to "Presets", into it, down to "Heightmap".
  ASSERT_TRUE(Keys(window, {"alt+f", "Down", "Right", "Down", "Return"}));
  ASSERT_TRUE(Keys(window, {"ctrl+shift+s"}));
  const std::string dialog = run.WaitForWindow("Save");
  ASSERT_FALSE(dialog.empty()) << "no save dialog\n" << run.ErrorOutput();
  const fs::path project = copy.Folder() / "bricks.tsqp";
  ASSERT_TRUE(Xdotool("type --window " + dialog + " --delay 20 '" + project.string() + "'"));
  ASSERT_TRUE(Keys(dialog, {"Return"}));
  ASSERT_TRUE(WaitForFile(project)) << run.ErrorOutput();
  // The file is replaced in one step, so once it is there it is whole.
  const std::string members = CommandOutput("tar -tf '" + project.string() + "' 2>&1");
  EXPECT_NE(members.find(".raw\n"), std::string::npos) << members;
  EXPECT_NE(members.find("config.mcf\n"), std::string::npos) << members;
  const std::string config = CommandOutput("tar -xOf '" + project.string() + "' config.mcf 2>&1");
  for (const char* className : {"TTextureItem", "TMonochromaticGenerator", "TBlurGenerator", "TNormalMapGenerator"})
    EXPECT_NE(config.find(className), std::string::npos) << className << "\n" << config;
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
