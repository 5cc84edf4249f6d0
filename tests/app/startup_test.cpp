/*
 * Runs copies of the program as processes of their own and judges them from outside, by their
 * windows, exit code, error output and log. A test makes a copy with a chosen kind of archive,
 * starts it in another working directory, waits for a window, then closes it or presses Return in
 * it. The log's content is checked only after the exit has been waited for, when the program
 * writes no more to it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "black_box_keys.h"
#include "program_run.h"
#include "window_close.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

// "hh:nn:ss.zzz DEBUG     System: Attached to Logger"
bool IsGreeting(const std::string& line) {
  const std::string tail = " DEBUG     System: Attached to Logger";
  // The time takes 12 characters. The length is compared first, so that neither substr nor the
  // indexing below can run past the end of a short or empty line.
  if (line.size() != 12 + tail.size() || line.substr(12) != tail) return false;
  for (size_t i = 0; i < 12; ++i) {
    bool separator = i == 2 || i == 5 || i == 8;
    // In "12:34:56.789" positions 2 and 5 hold colons and position 8 the point; the other nine
    // must be digits. The cast is needed because isdigit is undefined for negative char values.
    if (separator ? line[i] != (i == 8 ? '.' : ':') : !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  }
  return true;
}

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no program is started without a
    // display.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  }
  // A working directory that is not the program's folder; nothing may be written there.
  static fs::path OtherDirectory(const TProgramCopy& copy) {
    fs::path directory = copy.Folder() / "elsewhere";
    // An existing directory is no error here, so a test may call this again for the same copy, as
    // the check for an empty directory does.
    fs::create_directories(directory);
    return directory;
  }
};

TEST_F(StartupTest, WithItsArchiveTheMainWindowRunsUntilClosedAndEachStartRecreatesTheLog) {
  TProgramCopy copy(TArchiveKind::kReal);
  // Both starts use the same copy, so the second one finds the log that the first left behind.
  for (int start = 1; start <= 2; ++start) {
    TProgramRun run(copy.Executable(), OtherDirectory(copy));
    std::string window = run.WaitForWindow("Tessolit");
    ASSERT_FALSE(window.empty()) << "start " << start << ": no main window\n" << run.ErrorOutput();
    ASSERT_TRUE(HandledKeysSoFar(run, window)) << "start " << start << ": Ctrl+O got no answer";
    EXPECT_FALSE(run.HasWindow("Error"));
    // As the window manager's close button does.
    ASSERT_TRUE(CloseWindow(window));
    EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
    EXPECT_TRUE(IsGreeting(FirstLine(copy.LogFile()))) << FirstLine(copy.LogFile());
    EXPECT_TRUE(fs::is_empty(OtherDirectory(copy))) << "the log belongs beside the executable";
    if (start == 1) {
      // A line the next start must not keep.
      fs::permissions(copy.LogFile(), fs::perms::owner_write, fs::perm_options::add);
      // Appending leaves the greeting as the first line, so a second start that merely added to
      // the old log would still pass the greeting check. Only the search for this text after the
      // loop tells the two apart.
      std::ofstream(copy.LogFile(), std::ios::app) << "left from the first start\n";
    }
  }
  std::ifstream log(copy.LogFile());
  std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.find("left from the first start"), std::string::npos) << content;
}

// The start-up's steps reach the log at debug level with their times, in the order they run,
// up to the last form made after the main window's map: the log of any slow start tells where
// its time went.
TEST_F(StartupTest, TheLogHoldsTheStartupTimelineAtDebugLevel) {
  TProgramCopy copy(TArchiveKind::kReal);
  {
    TProgramRun run(copy.Executable(), OtherDirectory(copy));
    std::string window = run.WaitForWindow("Tessolit");
    ASSERT_FALSE(window.empty()) << "no main window\n" << run.ErrorOutput();
    ASSERT_TRUE(CloseWindow(window));
    EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
  }
  std::ifstream log(copy.LogFile());
  std::vector<std::string> steps;
  const std::string prefix = " DEBUG     Startup: ";
  for (std::string line; std::getline(log, line);) {
    // Lines from other sources are skipped, as are those with nothing after the prefix. The 12
    // characters passed over are the time.
    if (line.size() <= 12 + prefix.size() || line.compare(12, prefix.size(), prefix) != 0) continue;
    const std::string text = line.substr(12 + prefix.size());
    // "<step> at <milliseconds> ms"
    const size_t at = text.rfind(" at ");
    ASSERT_NE(at, std::string::npos) << line;
    // Room for " at " and " ms" (4 + 3 characters) must be there, or the unsigned length computed
    // for the number below would wrap around.
    ASSERT_GE(text.size(), at + 7) << line;
    EXPECT_EQ(text.substr(text.size() - 3), " ms") << line;
    // For "MainForm created at 12.5 ms", at is 16 and the size 27, which leaves 27 - 3 - 16 - 4 =
    // 4 characters: "12.5".
    const std::string ms = text.substr(at + 4, text.size() - 3 - at - 4);
    EXPECT_EQ(ms.find_first_not_of("0123456789."), std::string::npos) << line;
    steps.push_back(text.substr(0, at));
  }
  std::vector<std::string> expected = {"log file opened", "data archive mounted", "item classes registered",
                                       "application initialised"};
  for (const char* form : {"MainForm", "RenderForm", "SelectSourceForm", "SettingsForm", "Item2DSettingsForm",
                           "FilterSettingsForm", "SelectItemForm", "HueSatFilterSettingsForm",
                           "BrighContFilterSettingsForm", "LevelFilterSettingsForm", "MonoGenSettingsForm",
                           "GeneratorSettingsForm", "SingleSourceItemSettingsForm", "BlurGeneratorSettingsForm",
                           "BlendGeneratorSettingsForm", "MergeGeneratorSettingsForm", "NormalMapGenSettingsForm",
                           "NormalMapMergeGenSettingsForm", "Item3DSettingsForm", "ColorForm",
                           "CustomShaderSettingsForm", "ErrorForm"}) {
    expected.push_back(std::string(form) + " created");
  }
  // The preview window's GL context and renderers are made while it is created; the hidden
  // forms are made once the main window is on the screen.
  expected.insert(expected.begin() + 5, {"preview GL context built", "preview renderers created"});
  // Index 8 counts the two entries just inserted: four steps, "MainForm created", the two preview
  // steps and "RenderForm created" come before it. Swapping the two inserts would put the entries
  // in the wrong places.
  expected.insert(expected.begin() + 8, "main window mapped");
  // Comparing whole lists makes a missing, additional or reordered step fail, so a new form or
  // step must be entered above at its place.
  EXPECT_EQ(steps, expected);
}

TEST_F(StartupTest, WithoutItsArchiveOnlyTheErrorDialogShowsAndTheExitCodeIsNonZero) {
  TProgramCopy copy(TArchiveKind::kNone);
  TProgramRun run(copy.Executable(), OtherDirectory(copy));
  std::string dialog = run.WaitForWindow("Error");
  ASSERT_FALSE(dialog.empty()) << "no error dialog\n" << run.ErrorOutput();
  EXPECT_FALSE(run.HasWindow("Tessolit")) << "the main window must not appear";
  ASSERT_TRUE(Keys(dialog, "Return"));
  // Until the program has ended.
  EXPECT_TRUE(run.WaitForWindow("Tessolit").empty()) << "the main window appears after the error";
  EXPECT_EQ(run.WaitForExit(), 1) << run.ErrorOutput();
  // The greeting is expected even though the start fails, so the log has to be open before the
  // missing archive ends the program.
  EXPECT_TRUE(IsGreeting(FirstLine(copy.LogFile()))) << FirstLine(copy.LogFile());
}

TEST_F(StartupTest, AnArchiveThatCannotBeReadGivesAnErrorDialogAndANonZeroExitCode) {
  struct Case {
    TArchiveKind kind;
    const char* message;
  };
  // Each message is only a fragment, searched for in both the error output and the log, and it
  // differs by kind so that the two failures can't be mistaken for each other.
  for (const Case& c : {Case{TArchiveKind::kDirectory, "file doesn't exists: "},
                        Case{TArchiveKind::kGarbage, "tar archive \""}}) {
    // A fresh copy for each kind means that the log read below holds this case's failure and not
    // the previous one's.
    TProgramCopy copy(c.kind);
    TProgramRun run(copy.Executable(), OtherDirectory(copy));
    std::string dialog = run.WaitForWindow("Error");
    ASSERT_FALSE(dialog.empty()) << c.message << ": no error dialog\n" << run.ErrorOutput();
    EXPECT_FALSE(run.HasWindow("Tessolit"));
    ASSERT_TRUE(Keys(dialog, "Return"));
    EXPECT_TRUE(run.WaitForWindow("Tessolit").empty()) << c.message << ": the main window appears after the error";
    EXPECT_EQ(run.WaitForExit(), 1) << run.ErrorOutput();
    EXPECT_NE(run.ErrorOutput().find(c.message), std::string::npos) << run.ErrorOutput();
    std::ifstream log(copy.LogFile());
    std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find(c.message), std::string::npos) << "the failure is logged:\n" << content;
  }
}

}  // namespace
}  // namespace tsq::test
