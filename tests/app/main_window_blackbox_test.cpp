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

// Real key presses (XTEST) go where the focus is, and through the grabs of open menus; menus
// and the file chooser's location box need a moment to come up between keys.
bool Keys(const std::string& keys) { return Xdotool("key --delay 400 " + keys); }

// Types a path into the file chooser's location box, once the box has come up and has the focus.
bool ChooseFile(TProgramRun& run, const std::string& title, const std::string& path) {
  std::string dialog = run.WaitForWindow(title);
  if (dialog.empty()) return false;
  if (!Xdotool("windowfocus --sync " + dialog) || !Keys("ctrl+l")) return false;
  ::usleep(1'000'000);
  // The chooser changes its folder at every "/" typed and drops what comes before it has done so.
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    end = end == std::string::npos ? path.size() : end + 1;
    // Other tests' windows on the same display may take the focus meanwhile: it is taken back.
    if (!Xdotool("windowfocus --sync " + dialog) ||
        !Xdotool("type --delay 100 '" + path.substr(start, end - start) + "'"))
      return false;
    ::usleep(1'000'000);
    start = end;
  }
  return Xdotool("windowfocus --sync " + dialog) && Keys("Return");
}

// An X server of the test's own: keystrokes go where the keyboard focus is, and the windows of
// tests running beside this one on the shared display would take it. DISPLAY points to it while
// the object lives.
class TPrivateXServer {
public:
  TPrivateXServer() {
    // A display number of this process's own, free unless a server holds its lock.
    const int number = 300 + static_cast<int>(::getpid() % 600);
    const std::string display = ":" + std::to_string(number);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) ::usleep(100'000);
    if (!std::filesystem::exists(socket)) return;
    if (const char* previous = std::getenv("DISPLAY")) previous_ = previous;
    display_ = display;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::usleep(500'000);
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
    std::FILE* file = std::fopen(picture.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = stream.ToString();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  const std::string project = (copy.Folder() / "scene.tsqp").string();
  TProgramRun run(copy.Executable(), copy.Folder());
  std::string window = run.WaitForWindow("Tessolit");
  ASSERT_FALSE(window.empty()) << run.ErrorOutput();
  ASSERT_TRUE(Xdotool("windowfocus --sync " + window));
  // "&Items", "&Add Item", into its sub-menu on "&Texture", into that on "&RGB".
  ASSERT_TRUE(Keys("alt+i a Right Right Return"));
  ASSERT_TRUE(ChooseFile(run, "Open", picture)) << run.ErrorOutput();
  // The chooser is gone once it took the name.
  for (int i = 0; i < 100 && run.HasWindow("Open"); ++i) ::usleep(100'000);
  ASSERT_FALSE(run.HasWindow("Open")) << "the picture was not taken";
  ASSERT_TRUE(Xdotool("windowfocus --sync " + window));
  ASSERT_TRUE(Keys("ctrl+s"));
  ASSERT_TRUE(ChooseFile(run, "Save", project)) << run.ErrorOutput();
  for (int i = 0; i < 100 && !std::filesystem::exists(project); ++i) usleep(100'000);
  ASSERT_TRUE(std::filesystem::exists(project)) << run.ErrorOutput();
  const std::string members = Output("tar tf '" + project + "' 2>&1");
  EXPECT_NE(members.find("config.mcf"), std::string::npos) << members;
  // The picture member follows once the picture has loaded, which keys cannot wait for.
  const std::string config = Output("tar xOf '" + project + "' config.mcf 2>&1");
  EXPECT_NE(config.find("TTextureItem"), std::string::npos) << config;
  EXPECT_FALSE(run.HasWindow("Error")) << run.ErrorOutput();
}

}  // namespace
}  // namespace tsq::test
