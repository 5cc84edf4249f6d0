// Replacing a saved file (projects and textures alike): through symbolic links to the file they
// point to, keeping its permissions, and with the permissions that the program's start allowed
// for a new file.
#include "foundation/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_permission_override.h"

namespace tsq {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::WriteWholeFile;

void Replace(const std::string& target, const std::string& content) {
  TFileReplacement replacement(target);
  WriteWholeFile(replacement.TemporaryName(), content);
  replacement.Commit();
}

mode_t PermissionsOf(const std::string& file) {
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 07777;
}

size_t EntriesIn(const std::string& folder) { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

// The folder the new file lies in; a nameless one's is where /proc shows it.
fs::path FolderOf(const std::string& temporary) {
  if (temporary.rfind("/proc/self/fd/", 0) == 0) return fs::read_symlink(temporary).parent_path();
  return fs::path(temporary).parent_path();
}

TEST(FileReplacement, SavingThroughALinkReplacesTheFileItPointsToInItsOwnFolder) {
  test::TempDir dir;
  fs::create_directories(dir.File("links"));
  fs::create_directories(dir.File("files"));
  const std::string file = dir.File("files/project.tsqp");
  const struct {
    const char* what;
    std::string link, pointsTo;
  } cases[] = {
      {"an absolute link", dir.File("links/absolute.tsqp"), file},
      {"a relative link", dir.File("links/relative.tsqp"), "../files/project.tsqp"},
      {"a link to a link", dir.File("links/second.tsqp"), "absolute.tsqp"},
  };
  for (const auto& c : cases) fs::create_symlink(c.pointsTo, c.link);
  for (const auto& c : cases) {
    WriteWholeFile(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    {
      TFileReplacement replacement(c.link);
      EXPECT_TRUE(fs::equivalent(FolderOf(replacement.TemporaryName()), dir.File("files")))
          << c.what << ": the new file is made beside the file it replaces, so that moving it there is one step";
      WriteWholeFile(replacement.TemporaryName(), c.what);
      replacement.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.what << ": the link stays";
    EXPECT_EQ(fs::read_symlink(c.link), fs::path(c.pointsTo)) << c.what;
    EXPECT_EQ(ReadWholeFile(file), c.what) << c.what;
    EXPECT_EQ(PermissionsOf(file), 0640u) << c.what << ": the file keeps its permissions";
    EXPECT_EQ(EntriesIn(dir.File("files")), 1u) << c.what << ": no temporary file is left";
    EXPECT_EQ(EntriesIn(dir.File("links")), 3u) << c.what;
  }

  // A link that points nowhere yet: saving makes the file it names.
  const std::string dangling = dir.File("links/new.png");
  fs::create_symlink("../files/new.png", dangling);
  Replace(dangling, "picture");
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadWholeFile(dir.File("files/new.png")), "picture");

  // Links that go round name no file.
  fs::create_symlink("loop2", dir.File("links/loop1"));
  fs::create_symlink("loop1", dir.File("links/loop2"));
  EXPECT_THROW(TFileReplacement(dir.File("links/loop1")), EFCreateError);
  EXPECT_TRUE(fs::is_symlink(dir.File("links/loop1")));
}

// Every path below folder, with the content of its files: what a failed save must leave as it was.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    contents[name] = entry.is_regular_file() && !entry.is_symlink() ? ReadWholeFile(entry.path().string()) : "";
  }
  return contents;
}

// However a replacement fails, before it is made, while it is written or when it is moved into
// place, the file saved before stays as it was and no temporary file is left.
TEST(FileReplacement, AFailedReplacementLeavesTheOldFileAndNothingBeside) {
  test::TempDir dir;
  fs::create_directories(dir.File("folder/inside"));
  fs::create_directories(dir.File("locked"));
  WriteWholeFile(dir.File("old.tsqp"), "old");
  WriteWholeFile(dir.File("locked/old.tsqp"), "old");
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0555), 0);
  fs::create_symlink("folder", dir.File("to-folder.tsqp"));
  fs::create_symlink("missing/new.tsqp", dir.File("to-nowhere.tsqp"));
  const auto before = Contents(dir.Path());
  const struct {
    const char* what;
    std::string target;
    bool writingFails;
  } cases[] = {
      {"the writing fails", dir.File("old.tsqp"), true},
      {"the target is a folder", dir.File("folder"), false},
      {"a link to a folder", dir.File("to-folder.tsqp"), false},
      {"a link into a folder that does not exist", dir.File("to-nowhere.tsqp"), false},
      {"a read-only folder", dir.File("locked/old.tsqp"), false},
  };
  for (const auto& c : cases) {
    test::TWithoutPermissionOverride asAUser;
    try {
      TFileReplacement replacement(c.target);
      WriteWholeFile(replacement.TemporaryName(), "new");
      if (c.writingFails) throw EWriteError("Stream write error: File too large");
      replacement.Commit();
      ADD_FAILURE() << c.what << ": replaced";
    } catch (const Exception&) {
    }
    EXPECT_EQ(Contents(dir.Path()), before) << c.what;
  }
}

// A save of file in a child process that writes a megabyte of its new content and then hangs,
// as one does that the user kills. Returns once it has written, with the number of entries its
// folder had meanwhile; child is -1 when it did not get to write.
struct THangingSave {
  pid_t child = -1;
  int entriesWhileWriting = -1;

  THangingSave(const std::string& file, const fs::path& folder) {
    int written[2];
    if (pipe(written) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(written[0]);
      try {
        TFileReplacement replacement(file);
        TFileStream stream(replacement.TemporaryName(), fmCreate);
        const std::string block(1 << 20, 'n');
        stream.WriteBuffer(block.data(), static_cast<int64_t>(block.size()));
        const char entries = static_cast<char>(EntriesIn(folder));
        if (write(written[1], &entries, 1) != 1) _exit(1);
        for (;;) pause();
      } catch (...) {
        _exit(1);
      }
    }
    close(written[1]);
    char entries = 0;
    const bool wrote = pid > 0 && read(written[0], &entries, 1) == 1;
    close(written[0]);
    if (wrote) entriesWhileWriting = entries;
    child = pid;
    if (!wrote) Kill();
  }
  ~THangingSave() { Kill(); }

  // True when the child ended by the kill.
  bool Kill() {
    if (child <= 0) return false;
    kill(child, SIGKILL);
    int status = 0;
    const bool killed = waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    child = -1;
    return killed;
  }
};

// A save that never ends, its process killed while it writes a megabyte, leaves the old file and
// nothing beside it; while it writes, nothing but the old file is seen in the folder either.
TEST(FileReplacement, ASaveKilledWhileItWritesLeavesNothingBeside) {
  test::TempDir dir;
  const std::string file = dir.File("p8.tsqp");
  WriteWholeFile(file, "old");
  THangingSave save(file, dir.Path());
  ASSERT_GT(save.child, 0) << "the save did not get to write";
  EXPECT_TRUE(save.Kill());
  EXPECT_EQ(save.entriesWhileWriting, 1) << "the new file has no name while it is written";
  EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "the killed save left a file";
  EXPECT_EQ(ReadWholeFile(file), "old");
}

// Where the folder's file system cannot make a nameless file, the new file has a name: a save
// killed while it writes leaves it, a save into the folder meanwhile leaves it to the running
// one, and the first save after the kill removes it. Files of the user's beside it stay.
TEST(FileReplacement, ASaveKilledWhereNoNamelessFileCanBeMadeLeavesNothingTheNextSaveKeeps) {
  TFileReplacement::SetNamelessFilesAllowed(false);
  struct TAllowAgain {
    ~TAllowAgain() { TFileReplacement::SetNamelessFilesAllowed(true); }
  } allowAgain;
  test::TempDir dir;
  const std::string file = dir.File("p.tsqp");
  WriteWholeFile(file, "old");
  const std::vector<std::string> users = {dir.File("p.tsqp.tsq-save-abc"), dir.File("p.tsqp.XXXXXX"),
                                          dir.File("notes.txt")};
  for (const std::string& user : users) WriteWholeFile(user, "the user's");
  const size_t usersAndOld = users.size() + 1;
  THangingSave save(file, dir.Path());
  ASSERT_GT(save.child, 0) << "the save did not get to write";
  EXPECT_EQ(save.entriesWhileWriting, static_cast<int>(usersAndOld + 1)) << "the running save's file has a name";
  Replace(dir.File("other.tsqp"), "beside");
  EXPECT_EQ(EntriesIn(dir.Path()), usersAndOld + 2) << "a save beside a running one left it its file";

  EXPECT_TRUE(save.Kill());
  EXPECT_EQ(EntriesIn(dir.Path()), usersAndOld + 2) << "the killed save left its file";
  EXPECT_EQ(ReadWholeFile(file), "old");

  Replace(file, "new");
  EXPECT_EQ(EntriesIn(dir.Path()), usersAndOld + 1) << "the next save removed what the killed one left";
  EXPECT_EQ(ReadWholeFile(file), "new");
  for (const std::string& user : users) EXPECT_EQ(ReadWholeFile(user), "the user's") << user;
}

// A saved file keeps its owner and group, with a nameless new file and a named one alike (root
// may give any; the tests run as root).
TEST(FileReplacement, TheReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNogroup = 65534;
  test::TempDir dir;
  const std::string file = dir.File("owned.tsqp");
  for (const bool nameless : {true, false}) {
    TFileReplacement::SetNamelessFilesAllowed(nameless);
    WriteWholeFile(file, "old");
    ASSERT_EQ(chown(file.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    Replace(file, "new");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody) << "nameless " << nameless;
    EXPECT_EQ(info.st_gid, kNogroup) << "nameless " << nameless;
    EXPECT_EQ(info.st_mode & 07777, 0664u) << "nameless " << nameless;
    EXPECT_EQ(ReadWholeFile(file), "new");
  }
  TFileReplacement::SetNamelessFilesAllowed(true);
}

// A device or a pipe in the target's place is refused, and stays what it was; a link to a device
// is followed to it and refused too.
TEST(FileReplacement, ATargetThatIsNoRegularFileIsRefused) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/full", dir.File("to-full.tsqp"));
  for (const std::string& target : {std::string("/dev/full"), dir.File("pipe"), dir.File("to-full.tsqp")}) {
    try {
      TFileReplacement replacement(target);
      ADD_FAILURE() << target << ": taken";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "unable to save " + target + ": not a regular file");
    }
  }
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  ASSERT_EQ(stat(dir.File("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(fs::is_symlink(dir.File("to-full.tsqp")));
}

// The file mode creation mask is read once, as the program starts: a save never sets it (which
// is the only way to read it) while other threads may be creating files.
TEST(FileReplacement, ANewFileGetsThePermissionsThatTheMaskOfTheStartAllows) {
  test::TempDir dir;
  const mode_t atStart = umask(0);
  umask(atStart == 077 ? 022 : 077);
  const std::string file = dir.File("new.tsqp");
  Replace(file, "new");
  umask(atStart);
  EXPECT_EQ(PermissionsOf(file), 0666u & ~atStart);
}

}  // namespace
}  // namespace tsq
