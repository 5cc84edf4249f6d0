#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/thread_util.h"
#include "kit/browser.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {
namespace {

// A stand-in opener first on PATH: it writes each argument it gets on a line of its own, into a
// file that appears complete or not at all, and counts its runs, a line each.
class BrowserTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteWholeFile(dir_.File("xdg-open"), "#!/bin/sh\necho run >> \"$0.runs\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.args\"\n");
    std::filesystem::permissions(dir_.File("xdg-open"), std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    setenv("PATH", (dir_.Path().string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // The arguments the opener got; waits for it, as it runs on its own.
  std::string OpenerArguments() {
    std::string file = dir_.File("xdg-open.args");
    PollUntil([&] { return std::filesystem::exists(file); }, [] { SleepMs(1); });
    return ReadWholeFile(file);
  }

  TempDir dir_;
  std::string oldPath_;
};

TEST_F(BrowserTest, AWebAddressReachesTheOpenerAsOneArgumentWithoutAShell) {
  const std::string url = "https://example.org/donate?a=1&b=$(touch${IFS}pwned)`touch${IFS}pwned`;x";
  ASSERT_TRUE(OpenURL(url));
  EXPECT_EQ(OpenerArguments(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("pwned")));
}

TEST_F(BrowserTest, AnythingButAWebAddressIsRefusedWithoutStartingTheOpener) {
  for (const char* refused : {"", "file:///etc/passwd", "/usr/bin/xterm", "--help", "javascript:alert(1)",
                              "https://example.org/a b", "https://example.org/\nfile:///etc/passwd", "ftp://x"}) {
    EXPECT_FALSE(OpenURL(refused)) << refused;
  }
  // An opener started for any of them would have started before this one, which has run once
  // its arguments are there: it is the only run.
  const std::string url = "https://example.org/";
  ASSERT_TRUE(OpenURL(url));
  EXPECT_EQ(OpenerArguments(), url + "\n");
  EXPECT_EQ(ReadWholeFile(dir_.File("xdg-open.runs")), "run\n");
}

}  // namespace
}  // namespace tsq::test
