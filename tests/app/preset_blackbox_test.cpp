// The real program as a black box: a preset opened through the menu with the keyboard and saved
// as a project through the real save dialog; GNU tar then lists what was written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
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

// Real key presses (XTEST) go to the window with the keyboard focus, and GTK hands them on to
// the menu or dialog that holds its grab, in the order they were pressed.
bool Keys(const std::string& window, const std::string& keys) {
  return Xdotool("windowfocus --sync " + window) && Xdotool("key --delay 300 " + keys);
}

// The file chooser completes folder names as they are typed, each in its own time: every "/"
// gets a moment before the next part.
bool TypePath(const std::string& window, const std::string& path) {
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    end = end == std::string::npos ? path.size() : end + 1;
    if (!Xdotool("windowfocus --sync " + window) ||
        !Xdotool("type --delay 60 '" + path.substr(start, end - start) + "'"))
      return false;
    ::usleep(300000);
    start = end;
  }
  return true;
}

// An X server of the test's own, so that no window of a test beside this one takes the
// keyboard focus. DISPLAY points to it while the object lives.
class TPrivateXServer {
public:
  TPrivateXServer() {
    // Xvfb picks a free display number and writes it to the pipe once it takes connections.
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    if (const char* previous = std::getenv("DISPLAY")) previous_ = previous;
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
  }
  ~TPrivateXServer() {
    if (!display_.empty()) ::setenv("DISPLAY", previous_.c_str(), 1);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Running() const { return !display_.empty(); }

private:
  pid_t pid_ = -1;
  std::string display_;
  std::string previous_;
};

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
  TPrivateXServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  TProgramCopy copy(TArchiveKind::kReal);
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << "no main window\n" << run.ErrorOutput();

  // "&File" opens on "&New Project"; down to "Presets", into it onto "Colormap", down to
  // "Heightmap". A loaded machine may lose a key to a menu that is still opening: then the
  // save dialog does not come, and the keys go again from a closed menu.
  std::string dialog;
  for (int attempt = 0; attempt < 3 && dialog.empty(); ++attempt) {
    // A preset loaded on an earlier attempt may have changed since, and asks to be saved first.
    if (run.HasWindow("Save Changes.")) ASSERT_TRUE(Keys(run.WaitForWindow("Save Changes."), "alt+n"));
    ASSERT_TRUE(Keys(window, "Escape Escape Escape alt+f Down Right Down Return"));
    ASSERT_TRUE(Keys(window, "ctrl+shift+s"));
    dialog = run.WaitForWindow("Save");
  }
  ASSERT_FALSE(dialog.empty()) << "no save dialog\n" << run.ErrorOutput();
  const fs::path project = copy.Folder() / "bricks.tsqp";
  ASSERT_TRUE(TypePath(dialog, project.string()));
  ASSERT_TRUE(Keys(dialog, "Return"));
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
