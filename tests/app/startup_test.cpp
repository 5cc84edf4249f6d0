#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_run.h"
#include "window_close.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;

// "hh:nn:ss.zzz DEBUG     System: Attached to Logger"
bool IsGreeting(const std::string& line) {
  const std::string tail = " DEBUG     System: Attached to Logger";
  if (line.size() != 12 + tail.size() || line.substr(12) != tail) return false;
  for (size_t i = 0; i < 12; ++i) {
    bool separator = i == 2 || i == 5 || i == 8;
    if (separator ? line[i] != (i == 8 ? '.' : ':') : !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  }
  return true;
}

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  }
  // A working directory that is not the program's folder; nothing may be written there.
  static fs::path OtherDirectory(const TProgramCopy& copy) {
    fs::path directory = copy.Folder() / "elsewhere";
    fs::create_directories(directory);
    return directory;
  }
};

TEST_F(StartupTest, WithItsArchiveTheMainWindowRunsUntilClosedAndEachStartRecreatesTheLog) {
  TProgramCopy copy(TArchiveKind::kReal);
  for (int start = 1; start <= 2; ++start) {
    TProgramRun run(copy.Executable(), OtherDirectory(copy));
    std::string window = run.WaitForWindow("Tessolit");
    ASSERT_FALSE(window.empty()) << "start " << start << ": no main window\n" << run.ErrorOutput();
    EXPECT_FALSE(run.HasWindow("Error"));
    // As the window manager's close button does.
  ASSERT_TRUE(CloseWindow(window));
    EXPECT_EQ(run.WaitForExit(), 0) << run.ErrorOutput();
    EXPECT_TRUE(IsGreeting(FirstLine(copy.LogFile()))) << FirstLine(copy.LogFile());
    EXPECT_TRUE(fs::is_empty(OtherDirectory(copy))) << "the log belongs beside the executable";
    if (start == 1) {
      // A line the next start must not keep.
      fs::permissions(copy.LogFile(), fs::perms::owner_write, fs::perm_options::add);
      std::ofstream(copy.LogFile(), std::ios::app) << "left from the first start\n";
    }
  }
  std::ifstream log(copy.LogFile());
  std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.find("left from the first start"), std::string::npos) << content;
}

TEST_F(StartupTest, WithoutItsArchiveOnlyTheErrorDialogShowsAndTheExitCodeIsNonZero) {
  TProgramCopy copy(TArchiveKind::kNone);
  TProgramRun run(copy.Executable(), OtherDirectory(copy));
  std::string dialog = run.WaitForWindow("Error");
  ASSERT_FALSE(dialog.empty()) << "no error dialog\n" << run.ErrorOutput();
  EXPECT_FALSE(run.HasWindow("Tessolit")) << "the main window must not appear";
  ASSERT_TRUE(Xdotool("key --window " + dialog + " Return"));
  EXPECT_EQ(run.WaitForExit(), 1) << run.ErrorOutput();
  EXPECT_TRUE(IsGreeting(FirstLine(copy.LogFile()))) << FirstLine(copy.LogFile());
}

TEST_F(StartupTest, AnArchiveThatCannotBeReadGivesAnErrorDialogAndANonZeroExitCode) {
  struct Case {
    TArchiveKind kind;
    const char* message;
  };
  for (const Case& c : {Case{TArchiveKind::kDirectory, "file doesn't exists: "},
                        Case{TArchiveKind::kGarbage, "tar archive \""}}) {
    TProgramCopy copy(c.kind);
    TProgramRun run(copy.Executable(), OtherDirectory(copy));
    std::string dialog = run.WaitForWindow("Error");
    ASSERT_FALSE(dialog.empty()) << c.message << ": no error dialog\n" << run.ErrorOutput();
    EXPECT_FALSE(run.HasWindow("Tessolit"));
    ASSERT_TRUE(Xdotool("key --window " + dialog + " Return"));
    EXPECT_EQ(run.WaitForExit(), 1) << run.ErrorOutput();
    EXPECT_NE(run.ErrorOutput().find(c.message), std::string::npos) << run.ErrorOutput();
    std::ifstream log(copy.LogFile());
    std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find(c.message), std::string::npos) << "the failure is logged:\n" << content;
  }
}

}  // namespace
}  // namespace tsq::test
