// Saves of the project that cannot be written: the program goes on, says why, keeps the file that
// was saved before and the project's own name, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "program_forms_fixture.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_permission_override.h"
#include "ui/main_form.h"
#include "ui/startup.h"

namespace tsq::test {
namespace {

namespace fs = std::filesystem;
using M = TMenuDriver;

size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// In a child process of its own, which the file size limit and the start-up's signal setting
// would otherwise outlive. The child runs the test anew with a folder of its own, saves the
// program's way past the limit and reports how the save failed and what it left.
TEST(ProjectSaveDeathTest, PastTheFileSizeLimitTheSaveFailsAsOnAFullDiskAndTheOldFileStays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string before = "the project saved before";
  TempDir dir;
  const std::string project = dir.File("limited.tsqp");
  WriteWholeFile(project, before);
  EXPECT_EXIT(
      {
        // Below what the smallest project archive takes: its end blocks alone are 1024 bytes.
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        IgnoreFileSizeLimitSignal();
        TItemList list;
        int exitCode = 2;
        try {
          list.SaveToFile(project);
          std::fprintf(stderr, "saved past the limit\n");
        } catch (const std::exception& e) {
          const bool kept = ReadWholeFile(project) == before;
          const bool alone = EntriesIn(dir.Path()) == 1;
          std::fprintf(stderr, "%s; old file %s; %s\n", e.what(), kept ? "kept" : "changed",
                       alone ? "nothing beside it" : "a file left beside it");
          exitCode = kept && alone ? 0 : 3;
        }
        std::error_code ignored;
        fs::remove_all(dir.Path(), ignored);  // _exit runs no destructor
        _exit(exitCode);
      },
      ::testing::ExitedWithCode(0),
      "Unable to write file \"[^\"]*/limited\\.tsqp\": .*Stream write error: File too large; old file kept; nothing beside it");
}

// The new file is reached through a path that only the program knows ("/proc/self/fd/<n>" of a
// nameless file); a save that cannot open it names the project the user saves. The descriptor
// limit leaves room for the new file alone, so that opening it to write fails.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSQ_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TSQ_TEST_SANITIZED 1
#endif

TEST(ProjectSaveDeathTest, ASaveThatCannotOpenItsNewFileNamesTheProject) {
#ifdef TSQ_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizers' run time opens descriptors of its own, which this test takes away";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::string project = dir.File("named.tsqp");
  EXPECT_EXIT(
      {
        TItemList list;
        const int lowestFree = dup(0);
        close(lowestFree);
        struct rlimit limit {};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
        setrlimit(RLIMIT_NOFILE, &limit);
        try {
          list.SaveToFile(project);
          std::fprintf(stderr, "saved without a descriptor to spare\n");
        } catch (const std::exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
        }
        std::error_code ignored;
        fs::remove_all(dir.Path(), ignored);  // _exit runs no destructor
        _exit(0);
      },
      // The child runs in a folder of its own.
      ::testing::ExitedWithCode(0), "Unable to create file \"/[^\"]*/named\\.tsqp\": Too many open files");
}

class ProjectSaveTest : public ProgramFormsTest {
protected:
  TTextureItem* AddTexture() {
    const std::string picture = dir_.File("picture.png");
    TMemoryStream stream;
    testing_bitmap::MakeImage(tfRGB8ub3, 6, 4)->SaveToStream(stream, ftPNG);
    WriteWholeFile(picture, stream.ToString());
    dialogs_.AnswerFile(picture);
    M::Choose(*MainForm, "&Items/&Add Item/&Texture/&RGB");
    if (ItemList().GetCount() != 1) return nullptr;
    auto* item = dynamic_cast<TTextureItem*>(ItemList().GetItem(0));
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return item->Status() == isNormal && item->UpdateCount() == 0; }));
    return item;
  }

  TempDir dir_;
};

TEST_F(ProjectSaveTest, AFailedSaveAsKeepsTheProjectsNameAndSaveProjectWritesItsOwnFile) {
  ASSERT_NE(AddTexture(), nullptr);
  const std::string own = dir_.File("own.tsqp");
  dialogs_.AnswerFile(own);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  ASSERT_EQ(MainForm->FileName(), own);
  ASSERT_TRUE(errors_.empty()) << errors_.front();

  const fs::path locked = dir_.File("locked");
  fs::create_directories(locked);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  {
    TWithoutPermissionOverride asAUser;
    dialogs_.AnswerFile((locked / "copy.tsqp").string());
    M::Choose(*MainForm, "&File/S&ave Project As ...");
  }
  ASSERT_EQ(errors_.size(), 1u) << "the failed save says why";
  EXPECT_NE(errors_[0].find("Permission denied"), std::string::npos) << errors_[0];
  EXPECT_EQ(EntriesIn(locked), 0u);
  EXPECT_EQ(MainForm->FileName(), own);

  fs::remove(own);
  M::Choose(*MainForm, "&File/&Save Project");
  EXPECT_TRUE(fs::exists(own)) << "saved to the project's own file";
  EXPECT_FALSE(MainForm->Modified());
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  EXPECT_EQ(errors_.size(), 1u);
}

}  // namespace
}  // namespace tsq::test
