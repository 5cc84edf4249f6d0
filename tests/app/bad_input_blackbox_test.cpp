// The real program given bad files through its own dialogs, all in one run: a damaged project, a
// picture that is no picture, an OBJ file with a bad line and a shader file of junk. Each one gets
// one error window, the program goes on working and ends normally through its menu, and its log
// holds no error but those the user was shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/own_display.h"
#include "black_box_keys.h"
#include "program_run.h"
#include "window_close.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

// Points of the docked settings forms, measured from the main window's bottom edge, where the
// settings panel is docked: the window grows while a tall form is docked, and the form's controls
// keep their distance from that edge. Without a window manager the main window and its controls
// stand exactly where the program puts them.
constexpr int kStoredHeight = 477;                                          // the measured window
constexpr int kMeshTypeX = 204, kMeshTypeUp = kStoredHeight - 178;      // the 3D item's "Mesh:" list
constexpr int kAddShaderX = 88, kAddShaderUp = kStoredHeight - 197;     // "Add Shader" of the custom shader item
constexpr int kShaderFileX = 575, kShaderFileUp = kStoredHeight - 196;  // the stage's "..." file button
constexpr int kShowErrorsX = 397, kShowErrorsUp = kStoredHeight - 274;  // the stage's "Show Errors"

void WriteFile(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// The window's height as the X server has it; -1 when it cannot be read.
int WindowHeight(const std::string& window) {
  const std::string shell = CommandOutput("xdotool getwindowgeometry --shell " + window);
  const auto at = shell.find("HEIGHT=");
  return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + 7);
}

// The messages of the error entries of the program's log: "<time> ERROR     <what>" followed
// by indented lines, one of them "  Message:   <message>".
std::vector<std::string> LoggedErrors(const fs::path& log) {
  std::vector<std::string> errors;
  std::ifstream in(log);
  bool inError = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ') {
      inError = line.find(" ERROR ") != std::string::npos;
      if (inError) errors.push_back(line);
      continue;
    }
    const std::string key = "  Message:   ";
    if (inError && line.rfind(key, 0) == 0) errors.back() = line.substr(key.size());
  }
  return errors;
}

class BadInputBlackBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
    desktop_ = std::make_unique<TOwnDisplay>(TDesktopManager::kOpenbox);
    ASSERT_TRUE(desktop_->Running()) << desktop_->Failure();
    copy_ = std::make_unique<TProgramCopy>(TArchiveKind::kReal);
    // A home of the run's own, whose file chooser shows its location entry from the start and
    // opens in the program's working folder, where the bad files lie, instead of in the list of
    // recently used files (where GTK ignores a typed name).
    const fs::path home = copy_->Folder() / "home";
    fs::create_directories(home / ".config/gtk-2.0");
    WriteFile(home / ".config/gtk-2.0/gtkfilechooser.ini",
              "[Filechooser Settings]\nLocationMode=filename-entry\nStartupMode=cwd\n");
    if (const char* previous = std::getenv("HOME")) home_ = previous;
    ::setenv("HOME", home.c_str(), 1);
  }
  void TearDown() override {
    if (!home_.empty()) ::setenv("HOME", home_.c_str(), 1);
  }

  fs::path File(const std::string& name) const { return copy_->Folder() / name; }

  // Docks a tall settings form by keys and waits until the window has grown or shrunk for it, so
  // that points measured from its bottom edge are read off the form's final place.
  void DockTallForm(const std::string& keys, const std::string& what) {
    const int before = WindowHeight(window_);
    ASSERT_TRUE(Keys(window_, keys));
    ASSERT_TRUE(WaitUntil([&] {
      const int now = WindowHeight(window_);
      return now > 0 && now != before;
    })) << what << ": the window keeps its height " << before;
  }

  // A click at a point of the main window given from its bottom edge, once the window has the
  // height that the docked form gives it and the program has laid itself out for that height.
  // The round trip of HandledKeysSoFar shows that the program has handled the keys and clicks
  // before (it asks the window manager for the new height while it handles them) and that the
  // manager has answered: it maps the chooser that answers Ctrl+O after that, handling the
  // requests in their order, and the program takes the answer in before the Escape that closes
  // the chooser. GTK lays the window out for its new size in a step it defers behind the
  // events, done once the program is idle.
  void ClickFromBottom(int x, int up, const std::string& what) {
    ASSERT_TRUE(HandledKeysSoFar(*run_, window_)) << what << ": Ctrl+O got no answer";
    ASSERT_TRUE(run_->WaitUntilIdle()) << what << ": the program never came to rest";
    const int height = WindowHeight(window_);
    ASSERT_GT(height, up) << what;
    ASSERT_TRUE(Xdotool("mousemove --sync --window " + window_ + " " + std::to_string(x) + " " +
                        std::to_string(height - up)));
    ASSERT_TRUE(Xdotool("click 1"));
  }

  // Chooses a file in the GTK chooser that the keys open: the chooser comes, the path is typed.
  void ChooseFile(const std::string& keys, const fs::path& file, const std::string& what) {
    if (!keys.empty()) {
      ASSERT_TRUE(Keys(window_, keys));
    }
    // Items added before count as a change: dropping them is asked about first.
    const std::string first = run_->WaitForWindow("(Open|Save Changes.)");
    ASSERT_FALSE(first.empty()) << what << ": no file chooser, a key of \"" << keys << "\" was lost\n"
                                << run_->ErrorOutput();
    if (run_->HasWindow("Save Changes.")) {
      ASSERT_TRUE(Keys(first, "alt+n"));
    }
    const std::string chooser = run_->WaitForWindow("Open");
    ASSERT_FALSE(chooser.empty()) << what << ": no file chooser after the question\n" << run_->ErrorOutput();
    // The chooser opens in a folder, where GTK takes the path the user types.
    ASSERT_TRUE(Keys(chooser, "ctrl+a BackSpace"));
    ASSERT_TRUE(TypePath(chooser, file.string()));
    ASSERT_TRUE(Keys(chooser, "Return"));
    const bool taken = WaitUntil([&] { return !run_->HasWindow("Open"); });
    ASSERT_TRUE(taken) << what << ": the chooser stays";
  }

  // Exactly one window of this title comes; the user closes it and no second one follows.
  void CloseTheOneMessage(const std::string& title, const std::string& what) {
    const std::string message = run_->WaitForWindow(title);
    ASSERT_FALSE(message.empty()) << what << ": no \"" << title << "\" window\n" << run_->ErrorOutput();
    ASSERT_TRUE(CloseWindow(message));
    ASSERT_TRUE(WaitUntil([&] { return !run_->HasWindow(title); })) << what << ": the message does not close";
    ASSERT_TRUE(HandledKeysSoFar(*run_, window_, title)) << what << ": Ctrl+O got no answer";
    EXPECT_FALSE(run_->HasWindow(title)) << what << ": a second message";
  }

  std::unique_ptr<TOwnDisplay> desktop_;
  std::unique_ptr<TProgramCopy> copy_;
  std::unique_ptr<TProgramRun> run_;
  std::string window_;
  std::string home_;
};

TEST_F(BadInputBlackBoxTest, EachBadFileGetsOneMessageAndTheProgramGoesOnAndEndsCleanly) {
  // A project archive cut off in its middle, and a whole one whose configuration is no MCF.
  {
    std::ifstream in(fs::path(TSQ_BINARY_DIR) / "generated/presets/heightmap.tsqp", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    ASSERT_GT(whole.str().size(), 4096u);
    WriteFile(File("cut.tsqp"), whole.str().substr(0, whole.str().size() / 2));
  }
  WriteFile(File("config.mcf"), "[Items\n  ClassName = = =\n\x01\x02 junk {{{\n");
  ASSERT_EQ(std::system(("tar -C '" + copy_->Folder().string() + "' -cf '" + File("broken.tsqp").string() +
                         "' config.mcf").c_str()),
            0);
  WriteFile(File("notapicture.png"), "This is a text file, not a picture.\n");
  WriteFile(File("bad.obj"), "v 0 0 0\nv 1 0 0\nv 1 2\nf 1 2 3\n");
  WriteFile(File("junk.shdr"), "}{ $$ {$MAIN \x7f\x03 (((( {$END} ]]] {$CLASS\n");

  run_ = std::make_unique<TProgramRun>(copy_->Executable(), copy_->Folder());
  window_ = run_->WaitForWindow("Tessolit");
  ASSERT_FALSE(window_.empty()) << run_->ErrorOutput();

  for (const char* project : {"cut.tsqp", "broken.tsqp"}) {
    ChooseFile("Escape ctrl+o", File(project), project);
    CloseTheOneMessage("Error", project);
  }

  // "&Items", "&Add Item", "&Texture", "&RGB".
  ChooseFile("Escape alt+i Right Right Return", File("notapicture.png"), "picture");
  CloseTheOneMessage("Error", "picture");

  // "&Items", "&Add Item", "&Preview": the 3D item's form is docked; its mesh list's last line
  // imports an OBJ file.
  DockTallForm("Escape alt+i Right p", "preview");
  ASSERT_NO_FATAL_FAILURE(ClickFromBottom(kMeshTypeX, kMeshTypeUp, "mesh list"));
  ChooseFile("End Return", File("bad.obj"), "mesh");
  CloseTheOneMessage("Error", "mesh");

  // "&Items", "&Add Item", up to "Custom"; a stage, its file, and the stage's errors.
  DockTallForm("Escape alt+i Right Up Up Return", "custom shader");
  ASSERT_NO_FATAL_FAILURE(ClickFromBottom(kAddShaderX, kAddShaderUp, "Add Shader"));
  ASSERT_NO_FATAL_FAILURE(ClickFromBottom(kShaderFileX, kShaderFileUp, "shader file"));
  // ChooseFile presses keys first; the chooser is already open.
  ChooseFile("", File("junk.shdr"), "shader");
  ASSERT_TRUE(HandledKeysSoFar(*run_, window_)) << "shader: Ctrl+O got no answer";
  EXPECT_FALSE(run_->HasWindow("Error")) << "a stage's errors wait until they are asked for";
  ASSERT_NO_FATAL_FAILURE(ClickFromBottom(kShowErrorsX, kShowErrorsUp, "Show Errors"));
  CloseTheOneMessage("ErrorForm", "shader");

  // Still at work: Exit asks about the changes, Yes saves them under a new name and the program
  // ends with success.
  ASSERT_TRUE(Keys(window_, "Escape ctrl+q"));
  const std::string question = run_->WaitForWindow("Save Changes.");
  ASSERT_FALSE(question.empty()) << run_->ErrorOutput();
  ASSERT_TRUE(Keys(question, "alt+y"));
  const std::string saver = run_->WaitForWindow("Save");
  ASSERT_FALSE(saver.empty()) << run_->ErrorOutput();
  ASSERT_TRUE(TypePath(saver, File("after.tsqp").string()));
  ASSERT_TRUE(Keys(saver, "Return"));
  EXPECT_EQ(run_->WaitForExit(), 0) << run_->ErrorOutput();
  EXPECT_TRUE(fs::exists(File("after.tsqp")));
  const std::string config = CommandOutput("tar -xOf '" + File("after.tsqp").string() + "' config.mcf 2>&1");
  for (const char* className : {"TTextureItem", "TItem3D", "TCustomShaderItem"})
    EXPECT_NE(config.find(className), std::string::npos) << className << "\n" << config;

  // The log holds what the user was shown, and nothing else at error level.
  const std::vector<std::string> shown{"invalid file", "project archive ", "Cannot Parse Line: ", "unable to load texture: ",
                                       "unable to load mesh data: "};
  for (const std::string& message : LoggedErrors(copy_->LogFile())) {
    bool known = false;
    for (const std::string& prefix : shown) known = known || message.rfind(prefix, 0) == 0;
    EXPECT_TRUE(known) << "logged: " << message;
  }
}

}  // namespace
}  // namespace tsq::test
