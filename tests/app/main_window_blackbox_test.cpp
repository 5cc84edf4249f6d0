// The real program driven by keystrokes alone: a texture item is added through the menu's
// mnemonics and the GTK file chooser, the project is saved with Ctrl+S, and GNU tar reads the
// saved file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "tests/gl/bitmap_test_util.h"
#include "program_run.h"

namespace tsq::test {
namespace {

std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

// Polls until condition holds, at most a generous bound against hanging.
bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 600; ++i) {
    if (condition()) return true;
    ::usleep(100'000);
  }
  return condition();
}

// Real key presses (XTEST) go to the window with the keyboard focus, and GTK hands them on to
// the menu or modal dialog that holds its grab, in the order they were pressed.
bool Keys(const std::string& window, const std::string& keys) {
  return Xdotool("windowfocus --sync " + window) && Xdotool("key --delay 200 " + keys);
}

// Types into the focused entry of a file chooser. The chooser completes folder names as they are
// typed, looking each folder up in its own time: each "/" gets a moment before the next part.
bool TypePath(const std::string& window, const std::string& path) {
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    end = end == std::string::npos ? path.size() : end + 1;
    if (!Xdotool("windowfocus --sync " + window) ||
        !Xdotool("type --delay 60 '" + path.substr(start, end - start) + "'"))
      return false;
    ::usleep(300'000);
    start = end;
  }
  return true;
}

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

// An X server of the test's own: keystrokes go where the keyboard focus is, and the windows of
// tests running beside this one on the shared display would take it. DISPLAY points to it while
// the object lives.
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

TEST(MainWindowBlackBoxTest, ATextureItemAddedByKeysIsSavedAsAProjectArchive) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  TPrivateXServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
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

  const std::string members = Output("tar -tf '" + project + "' 2>&1");
  EXPECT_NE(members.find("config.mcf"), std::string::npos) << members;
  // The picture is stored even when the save came before its load was done.
  EXPECT_NE(members.find(".raw"), std::string::npos) << members;
  const std::string config = Output("tar -xOf '" + project + "' config.mcf 2>&1");
  EXPECT_NE(config.find("ClassName = TTextureItem"), std::string::npos) << config;
  EXPECT_NE(config.find("Format = tfRGB8ub3"), std::string::npos) << config;
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();

  // The item's recomputation after the save counts as a change, so Exit may ask once more; No
  // ("alt+n", the stock button's mnemonic) ends the program, which must go down cleanly.
  ASSERT_TRUE(Keys(window, "ctrl+q"));
  const std::string question = run.WaitForWindow("Save Changes.", 50);
  if (!question.empty()) ASSERT_TRUE(Keys(question, "alt+n"));
  EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
