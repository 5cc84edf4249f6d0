// The real program as a black box: a preset opened through the menu with the keyboard and saved
// as a project through the real save dialog; GNU tar then lists what was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/own_display.h"
#include "black_box_keys.h"
#include "program_run.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

TEST(PresetBlackBoxTest, TheHeightmapPresetOpensFromTheMenuAndSavesAsAProjectThatTarLists) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  const TOwnDisplay desktop(TDesktopManager::kOpenbox);
  ASSERT_TRUE(desktop.Running()) << desktop.Failure();
  TProgramCopy copy(TArchiveKind::kReal);
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << "no main window\n" << run.ErrorOutput();

  // "&File" opens on "&New Project"; down to "Presets", into it onto "Colormap", down to
  // "Heightmap". Ctrl+Shift+S goes at once, while the preset loads: the program holds the key
  // until the load has ended and then shows the save dialog, which thus also tells that the
  // preset is there.
  ASSERT_TRUE(Keys(window, "Escape Escape Escape alt+f Down Right Down Return"));
  ASSERT_TRUE(Keys(window, "ctrl+shift+s"));
  const std::string dialog = run.WaitForWindow("Save");
  ASSERT_FALSE(dialog.empty()) << "no save dialog: the Ctrl+Shift+S pressed as the preset opened was lost\n"
                               << run.ErrorOutput();
  const fs::path project = copy.Folder() / "bricks.tsqp";
  ASSERT_TRUE(TypePath(dialog, project.string()));
  ASSERT_TRUE(Keys(dialog, "Return"));
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code error;
    return fs::exists(project, error) && fs::file_size(project, error) > 0;
  })) << run.ErrorOutput();
  // The file is replaced in one step, so once it is there it is whole.
  const std::string members = CommandOutput("tar -tf '" + project.string() + "' 2>&1");
  EXPECT_NE(members.find(".raw\n"), std::string::npos) << members;
  EXPECT_NE(members.find("config.mcf\n"), std::string::npos) << members;
  const std::string config = CommandOutput("tar -xOf '" + project.string() + "' config.mcf 2>&1");
  for (const char* className : {"TTextureItem", "TMonochromaticGenerator", "TBlurGenerator", "TNormalMapGenerator"})
    EXPECT_NE(config.find(className), std::string::npos) << className << "\n" << config;
  ASSERT_TRUE(HandledKeysSoFar(run, window)) << "Ctrl+O got no answer\n" << run.ErrorOutput();
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
