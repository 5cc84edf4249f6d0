/*
 * Checks the file names derived from the executable's path, which is plain text work on made-up
 * paths, then the test's own path, and last mounts the built archive and reads a member through
 * the virtual file system.
 */
#include <gtest/gtest.h>

#include "foundation/vfs_manager.h"
#include "ui/startup.h"

namespace tsq::test {
namespace {

TEST(StartupNames, LogFileReplacesTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* executable;
    const char* log;
  };
  // Only a dot after the last slash counts: "/opt/tsq.d/app" has none there and gains ".log",
  // while "app.tar.gz" loses just ".gz".
  const Case cases[] = {
      {"/opt/tsq/app", "/opt/tsq/app.log"},
      {"/opt/tsq/app.x86", "/opt/tsq/app.log"},
      {"/opt/tsq/app.tar.gz", "/opt/tsq/app.tar.log"},
      {"/opt/tsq.d/app", "/opt/tsq.d/app.log"},
      {"/opt/v1.2/tsq.d/app.bin", "/opt/v1.2/tsq.d/app.log"},
      {"app", "app.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogFileName(c.executable), c.log) << c.executable;
}

TEST(StartupNames, DataArchiveLiesBesideTheExecutable) {
  EXPECT_EQ(DataArchiveFileName("/opt/tsq.d/tessolit"), "/opt/tsq.d/tsq.data");
  EXPECT_EQ(DataArchiveFileName("/tessolit"), "/tsq.data");
}

TEST(StartupNames, ExecutablePathIsThisTestsOwn) {
  std::string path = ExecutablePath();
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("tsq_app_tests"), std::string::npos) << path;
}

TEST(StartupArchive, TheBuiltArchiveIsMountedAtTheRootWithItsMembersUnderData) {
  MountDataArchive(std::string(TSQ_BINARY_DIR) + "/bin/tsq.data");
  const auto& overlays = VfsManager().Overlays();
  ASSERT_FALSE(overlays.empty());
  EXPECT_EQ(overlays.back()->Priority(), 100);
  EXPECT_EQ(overlays.back()->MountPoint(), "");
  EXPECT_TRUE(VfsManager().FileExists("data/README"));
  // Members are looked up by their exact name, so the same path spelled with a leading "./" must
  // not be found.
  EXPECT_FALSE(VfsManager().FileExists("./data/README"));
  IStreamHandlePtr handle;
  ASSERT_TRUE(VfsManager().ReadFile("data/README", handle));
  EXPECT_GT(HandleToStream(handle)->Size(), 0);
}

}  // namespace
}  // namespace tsq::test
