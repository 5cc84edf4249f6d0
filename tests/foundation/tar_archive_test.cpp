/*
 * Packs tar archives with the real tar and cmake tools or with TarBuilder, opens them through
 * TvfsTarArchive from a file or a stream, and checks lookup, listing, refusal and the amount read.
 * Opening walks the headers and throws EvfsTarArchive on a foreign or damaged archive, so a lookup
 * works on headers that were already checked. A lookup normalizes the path it is asked for and
 * compares it with the stored names, which stay as they are. The tests share ReadMember, which
 * turns a refused Open into a text they can compare. The tool tests need a shell with tar and
 * cmake.
 */
#include "foundation/tar_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "foundation/exceptions.h"
#include "foundation/vfs_manager.h"
#include "heap_bytes.h"
#include "tar_builder.h"
#include "tests/support/counting_stream.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using test::HeapBytesInUse;
using test::ReadWholeFile;
using test::TarBuilder;
using test::TCountingStream;
using test::TempDir;
using test::WriteWholeFile;

// The standard fixes the output of std::mt19937, so a seed gives the same bytes in each run and a
// failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Returns "<absent>" when Open refuses, so one string comparison checks presence and content
// together. The cast to a reference throws std::bad_cast if the handle holds another kind of
// stream, which fails the test.
std::string ReadMember(TvfsProvider& provider, const std::string& path) {
  IStreamHandlePtr handle;
  if (!provider.Open(path, kVfsOpenRead, handle)) return "<absent>";
  auto& stream = dynamic_cast<TMemoryStream&>(handle->GetStream());
  EXPECT_EQ(stream.Position(), 0);
  return stream.ToString();
}

std::unique_ptr<TvfsTarArchive> ArchiveOfBytes(const std::string& bytes) {
  auto* stream = new TMemoryStream();
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // With true the archive takes over the stream, so no caller frees it. The stream is passed as
  // the write left it, without a step back to its start.
  return TvfsTarArchive::CreateFromStream(stream, true);
}

// A tree of files packed by the real tools into tar archives of each kind.
class ToolArchives : public testing::Test {
protected:
  void SetUp() override {
    // The full name has 137 bytes. The name field of a tar header holds 100, so each format must
    // fall back on its own way of storing longer names.
    std::string longDirectory = "data/" + std::string(60, 'd') + "/" + std::string(50, 'e');
    longName_ = longDirectory + "/long_member_name.txt";
    ASSERT_GT(longName_.size(), 100u);
    // The blob's 204,817 bytes are 400 blocks of 512 and 17 bytes more, so its last block is
    // mostly padding that must not show up in the content.
    files_ = {{"data/shader/a.shdr", "shader A\n"},
              {"data/empty.txt", ""},
              {"data/blob.bin", RandomBytes(200 * 1024 + 17, 7)},
              {longName_, "long"}};
    for (const auto& [name, content] : files_) {
      std::filesystem::create_directories(std::filesystem::path(dir_.File(name)).parent_path());
      WriteWholeFile(dir_.File(name), content);
    }
  }

  // Runs the command inside the temporary directory, so the member names start with "data/" and
  // not with that directory's path. The command must end where the archive name is due, as "-cf"
  // does. A failing command is only recorded, and the name is returned all the same.
  std::string Pack(const std::string& command, const std::string& archiveName) {
    std::string archive = dir_.File(archiveName);
    std::string line = "cd '" + dir_.Path().string() + "' && " + command + " '" + archive + "' data";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return archive;
  }

  TempDir dir_;
  std::string longName_;
  std::map<std::string, std::string> files_;
};

TEST_F(ToolArchives, ReadsGnuUstarAndPaxArchives) {
  const std::pair<const char*, const char*> tools[] = {
      {"tar --format=gnu -cf", "gnu.tar"},
      {"tar --format=ustar -cf", "ustar.tar"},
      {"tar --format=pax -cf", "pax.tar"},
      {"cmake -E tar cf", "cmake.tar"},
  };
  for (const auto& [command, archiveName] : tools) {
    SCOPED_TRACE(archiveName);
    std::string fileName = Pack(command, archiveName);
    TvfsTarArchive archive(fileName, "ignored");
    EXPECT_EQ(archive.StorageName(), "tar");
    EXPECT_EQ(archive.StorageGetFileSpec(), fileName);
    // The second constructor argument leaves no trace: the data reads back empty.
    EXPECT_EQ(archive.StorageGetData(), "");
    for (const auto& [name, content] : files_) {
      std::string read = ReadMember(archive, name);
      EXPECT_EQ(read.size(), content.size()) << name;
      EXPECT_TRUE(read == content) << name;
      TvfsFileInfo info;
      ASSERT_TRUE(archive.GetFileInfo(name, info)) << name;
      EXPECT_EQ(info.Size, static_cast<int64_t>(content.size()));
      EXPECT_EQ(info.Attributes, 0);
      struct stat fileStat {};
      ::stat(dir_.File(name).c_str(), &fileStat);
      // Dates count in days, so 1.5 / 86400 is a tolerance of one and a half seconds.
      EXPECT_NEAR(info.ModDate, UnixToDateTime(fileStat.st_mtime), 1.5 / 86400) << "member time in local time";
    }
    // Backslashes and ".." in the requested path are resolved before the comparison, while a
    // leading "./" stays and therefore matches none of these names.
    EXPECT_EQ(ReadMember(archive, "data\\shader\\a.shdr"), "shader A\n");
    EXPECT_EQ(ReadMember(archive, "data/x/../shader/a.shdr"), "shader A\n");
    EXPECT_EQ(ReadMember(archive, "Data/shader/a.shdr"), "<absent>") << "member names match case-sensitively";
    EXPECT_EQ(ReadMember(archive, "./data/shader/a.shdr"), "<absent>");
  }
}

TEST_F(ToolArchives, FindsAnAbsoluteMemberNameFromTheRoot) {
  std::string absolute = dir_.File("data/shader/a.shdr");
  std::string archiveName = dir_.File("absolute.tar");
  // GNU tar strips the leading "/" from member names unless -P is given.
  std::string line = "tar --format=gnu -P -cf '" + archiveName + "' '" + absolute + "'";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
  TvfsManager manager;
  manager.AddOverlay(100, "", std::make_unique<TvfsTarArchive>(archiveName, ""));
  IStreamHandlePtr handle;
  ASSERT_TRUE(manager.ReadFile(absolute, handle)) << "the inner path keeps its leading \"/\"";
  EXPECT_EQ(dynamic_cast<TMemoryStream*>(HandleToStream(handle))->ToString(), "shader A\n");
  EXPECT_FALSE(manager.ReadFile(absolute.substr(1), handle));
}

TEST_F(ToolArchives, OpenServesReadingOnly) {
  TvfsTarArchive archive(Pack("tar --format=gnu -cf", "gnu.tar"), "");
  // The handle starts out filled, so the null check after the refusal shows that Open clears it.
  IStreamHandlePtr handle = std::make_shared<TvfsStreamHandleRead>(std::make_unique<TMemoryStream>());
  EXPECT_FALSE(archive.Open("data/absent.txt", kVfsOpenCreate, handle)) << "an absent member is simply refused";
  EXPECT_EQ(handle, nullptr);
  try {
    // The same mode that gave a plain false for an absent member throws for one that exists: the
    // name is looked up before the mode matters.
    archive.Open("data/shader/a.shdr", kVfsOpenCreate, handle);
    FAIL() << "writing a member must be refused";
  } catch (const ENotSupported& e) {
    EXPECT_EQ(e.Message(), "tar archive only supports read operations");
  }
  EXPECT_EQ(handle, nullptr);
}

TEST_F(ToolArchives, TwoThreadsReadMembersConcurrently) {
  TvfsTarArchive archive(Pack("cmake -E tar cf", "cmake.tar"), "");
  // Each thread gets its own copies of name and text and its own counter, which is read after the
  // joins, so the archive is the only object both work on. One reads the large blob while the
  // other reads four bytes; a read position shared without a lock would mix up their data.
  auto reader = [&](std::string name, std::string expected, int* failures) {
    for (int i = 0; i < 40; ++i) {
      TvfsFileInfo info;
      if (!archive.GetFileInfo(name, info) || ReadMember(archive, name) != expected) ++*failures;
    }
  };
  int failuresA = 0, failuresB = 0;
  std::thread a(reader, "data/blob.bin", files_["data/blob.bin"], &failuresA);
  std::thread b(reader, longName_, "long", &failuresB);
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);
}

TEST(TarArchive, NormalizesNamesLikeTheLookupExpects) {
  // A ".." removes the part before it and stays if there is none: in "a/../../b" the first one
  // cancels "a" and the second remains, giving "../b". Single dots and doubled slashes are kept.
  const std::pair<const char*, const char*> cases[] = {
      {"data\\shader\\a.shdr", "data/shader/a.shdr"},
      {"data/x/../shader/a.shdr", "data/shader/a.shdr"},
      {"a/../../b", "../b"},
      {"../x", "../x"},
      {"x/y/../../z", "z"},
      {"/data/x", "/data/x"},
      {"a//b", "a//b"},
      {"./a/./b", "./a/./b"},
      {"a/..", ""},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(TvfsTarArchive::NormalizeName(path), expected) << path;
}

TEST(TarArchive, ListsDirectories) {
  // The third argument of Add is the size the header claims, with -1 for the true size; the fourth
  // is the tar type flag, where '5' marks a directory.
  auto archive = ArchiveOfBytes(TarBuilder()
                                    .Add("top.txt", "1")
                                    .Add("data/", "", -1, '5')
                                    .Add("data/a.txt", "22")
                                    .Add("data/sub/b.txt", "333")
                                    .Add("Data/c.txt", "4")
                                    .Bytes());
  auto list = [&](const std::string& directory, bool subdirectories) {
    std::vector<std::string> names;
    int token = 0;
    // The token's address only has to arrive unchanged in the callback.
    archive->DirectoryIndex(
        [&](const std::string& name, std::unique_ptr<TvfsDirectoryEntry> entry, void* data) {
          EXPECT_EQ(data, &token);
          EXPECT_EQ(entry->Attributes(), 0);
          names.push_back(name + ":" + std::to_string(entry->Size()));
        },
        &token, directory, subdirectories);
    return names;
  };
  using Names = std::vector<std::string>;
  // Without subdirectories, a name's part up to its last "/" must equal the given directory, so
  // "data/" lists itself and "data/sub/b.txt" drops out. With them, that part only has to start
  // with it. "Data/c.txt" differs by case and appears in neither list.
  EXPECT_EQ(list("data/", false), (Names{"data/:0", "data/a.txt:2"}));
  EXPECT_EQ(list("data/", true), (Names{"data/:0", "data/a.txt:2", "data/sub/b.txt:3"}));
  EXPECT_EQ(list("", false), (Names{"top.txt:1"}));
  EXPECT_EQ(list("", true).size(), 5u);
  EXPECT_TRUE(list("data", false).empty()) << "the directory is taken as given and must end in \"/\"";
  EXPECT_EQ(list("data", true).size(), 3u) << "a plain prefix of the directory part";
}

TEST(TarArchive, ReadsNothingOutsideTheArchive) {
  TempDir dir;
  WriteWholeFile(dir.File("outside.txt"), "secret");
  std::filesystem::create_directories(dir.File("inner"));
  std::string archiveName = dir.File("inner/tsq.data");
  // The archive lies one level below outside.txt, so "../outside.txt" would reach a real file if a
  // path were ever resolved on disk from the archive's directory.
  WriteWholeFile(archiveName, TarBuilder().Add("data/a.txt", "a").Add("data/../odd.txt", "odd").Bytes());
  TvfsTarArchive archive(archiveName, "");
  const std::string paths[] = {"../outside.txt", "/../outside.txt", "data/../../outside.txt", "../../outside.txt",
                               dir.File("outside.txt")};
  for (const std::string& path : paths)
    EXPECT_EQ(ReadMember(archive, path), "<absent>") << path;
  EXPECT_EQ(ReadMember(archive, "data/../odd.txt"), "<absent>") << "the lookup resolves \"..\", the stored name keeps it";
  EXPECT_EQ(ReadMember(archive, "odd.txt"), "<absent>");
  EXPECT_EQ(ReadMember(archive, "data/a.txt"), "a");
}

TEST(TarArchive, RefusesMissingFilesAndDirectories) {
  TempDir dir;
  // A directory bearing an archive's name must be refused with the same message as a file that is
  // not there.
  std::filesystem::create_directories(dir.File("tsq.data"));
  for (std::string name : {dir.File("missing.tar"), dir.File("tsq.data")}) {
    try {
      TvfsTarArchive archive(name, "");
      FAIL() << name;
    } catch (const EFileDoesntExists& e) {
      EXPECT_EQ(e.Message(), "file doesn't exists: " + name);
    }
  }
  EXPECT_THROW(TvfsTarArchive::CreateFromStream(nullptr, false), EArgumentNil);
}

TEST(TarArchive, RefusesForeignAndDamagedArchives) {
  std::string good = TarBuilder().Add("a.txt", "a").Bytes();
  std::string badChecksum = good;
  // Changing the name's first byte from 'a' to 'b' raises the sum of the header bytes by one,
  // while the stored checksum stays as it was.
  badChecksum[0] = 'b';
  const std::pair<const char*, std::string> cases[] = {
      {"empty file", ""},
      {"random bytes", RandomBytes(4096, 3)},
      {"text", std::string(2000, 'x')},
      {"half a header", good.substr(0, 300)},
      {"bad checksum", badChecksum},
  };
  for (const auto& [what, bytes] : cases) EXPECT_THROW(ArchiveOfBytes(bytes), EvfsTarArchive) << what;

  TempDir dir;
  WriteWholeFile(dir.File("garbage.tar"), RandomBytes(10000, 5));
  try {
    TvfsTarArchive archive(dir.File("garbage.tar"), "");
    FAIL();
  } catch (const EvfsTarArchive& e) {
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // An archive opened by file name has that name in its messages; one made from a stream has
    // none.
    EXPECT_EQ(e.Message().rfind("tar archive \"" + dir.File("garbage.tar") + "\": ", 0), 0u) << e.Message();
  }
}

TEST(TarArchive, ARefusedArchiveKeepsNoMemory) {
  const std::string foreign(2000, 'x');
  EXPECT_THROW(ArchiveOfBytes(foreign), EvfsTarArchive);  // first use sets up the library's statics
  const size_t before = HeapBytesInUse();
  // The 2000 bytes of each stream alone would add up to 200,000 over the loop, beyond the 65,536
  // allowed, so a refusal must free the stream that was handed over as well.
  for (int i = 0; i < 100; ++i) EXPECT_THROW(ArchiveOfBytes(foreign), EvfsTarArchive);
  // Each refusal used to keep libarchive's reader of several kilobytes.
  EXPECT_LT(HeapBytesInUse(), before + 64 * 1024);
}

TEST(TarArchive, AnEmptyArchiveHasNoMembers) {
  // Without members the builder's bytes still form a valid archive, unlike the file of zero bytes
  // that is refused above.
  auto archive = ArchiveOfBytes(TarBuilder().Bytes());
  TvfsFileInfo info;
  EXPECT_FALSE(archive->GetFileInfo("a.txt", info));
}

// A header that claims more data than lies behind it, a member cut short, a header cut in two,
// and a member whose header claims 1 KB where its data runs on: the next "header" would lie in
// the middle of data, and nothing read from such an archive can be trusted, so the one walk of
// the headers refuses it whole, with the member named.
// One pax record, "<length> <key>=<value>\n", whose length counts its own digits too.
std::string PaxRecord(const std::string& key, const std::string& value) {
  const std::string body = " " + key + "=" + value + "\n";
  // Counts up until the number's own digits and the body add up to it. For the path "nn" the body
  // has 9 bytes: 10 fails, as 2 + 9 is 11, and 11 fits, giving "11 path=nn\n".
  size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

TEST(TarArchive, ADamagedArchiveIsRefusedWhole) {
  TarBuilder builder;
  builder.Add("a.txt", "before").Add("big.bin", RandomBytes(10000, 9));
  // The 10,000 bytes are padded to 20 blocks, or 10,240 bytes, so the cut takes 240 bytes of
  // padding and 4760 of data.
  const std::string cut = builder.Members().substr(0, builder.Members().size() - 5000);
  // Eleven octal sevens are 8,589,934,591, the largest size that eleven octal digits can express.
  const std::string lying = TarBuilder().Add("a.txt", "before").Add("huge.bin", "tiny", 077777777777LL).Bytes();
  // The first member takes 1024 bytes, a header and one data block, so 200 bytes of the second
  // header are left.
  const std::string cutHeader = TarBuilder().Add("a.txt", "a").Add("b.txt", "b").Members().substr(0, 1024 + 200);
  const std::string shortClaim =
      TarBuilder().Add("a.txt", "before").Add("short.bin", RandomBytes(1 << 20, 4), 1024).Add("c.txt", "c").Bytes();
  // A pax name of 500 KB on a member that lies about its size: the message quotes its start only.
  const std::string longName(500'000, 'n');
  // Type 'x' is a pax extended header for the member behind it, so the long path replaces the name
  // "short" in the message.
  const std::string longLying =
      TarBuilder().Add("PaxHeader", PaxRecord("path", longName), -1, 'x').Add("short", "tiny", 077777777777LL).Bytes();
  const std::pair<std::string, std::string> cases[] = {
      {cut, "tar archive: member \"big.bin\" claims 10000 bytes, more than the archive holds"},
      {longLying, "tar archive: member \"" + std::string(80, 'n') + "\u2026\" claims 8589934591 bytes, more than the "
                  "archive holds"},
      {lying, "tar archive: member \"huge.bin\" claims 8589934591 bytes, more than the archive holds"},
      {cutHeader, "tar archive: "},
      {shortClaim, "tar archive: "},
  };
  for (const auto& [bytes, message] : cases) {
    try {
      ArchiveOfBytes(bytes);
      ADD_FAILURE() << message << ": mounted";
    } catch (const EvfsTarArchive& e) {
      // Only the start is compared, because two of the cases fix no more than the prefix. The size
      // limit below holds even for the name of 500,000 bytes.
      EXPECT_EQ(e.Message().rfind(message, 0), 0u) << e.Message().substr(0, 300);
      EXPECT_LT(e.Message().size(), 300u);
    }
  }
}

// An archive cut right behind a member's data, its padding and end blocks missing or partly
// there, still holds every member whole.
TEST(TarArchive, AnArchiveCutBehindAMembersDataKeepsItsMembers) {
  const std::string members = TarBuilder().Add("a.txt", "a").Add("b.txt", "bcd").Members();
  // The last block holds the 3 bytes of "bcd". With 2048 bytes of members the data ends at 1539,
  // and the cuts fall there, at 1639 within the padding, and at 2348 within the zero blocks.
  const size_t dataEnd = members.size() - 512 + 3;
  for (const size_t length : {dataEnd, dataEnd + 100, members.size() + 300}) {
    auto archive = ArchiveOfBytes((members + std::string(1024, '\0')).substr(0, length));
    EXPECT_EQ(ReadMember(*archive, "a.txt"), "a") << length;
    EXPECT_EQ(ReadMember(*archive, "b.txt"), "bcd") << length;
  }
}

// The first member of a name is the one found, also by the size and time it reports; listing
// shows both, in archive order.
TEST(TarArchive, TheFirstOfTwoMembersOfOneNameIsFound) {
  auto archive = ArchiveOfBytes(TarBuilder()
                                    .Add("twice.txt", "first", -1, '0', 1700000000)
                                    .Add("other.txt", "o")
                                    .Add("twice.txt", "the second", -1, '0', 1600000000)
                                    .Bytes());
  EXPECT_EQ(ReadMember(*archive, "twice.txt"), "first");
  TvfsFileInfo info;
  ASSERT_TRUE(archive->GetFileInfo("twice.txt", info));
  EXPECT_EQ(info.Size, 5);
  EXPECT_EQ(info.ModDate, UnixToDateTime(1700000000, 0));
  std::vector<std::string> names;
  archive->DirectoryIndex([&](const std::string& name, std::unique_ptr<TvfsDirectoryEntry> entry, void*) {
    names.push_back(name + ":" + std::to_string(entry->Size()));
  }, nullptr, "", true);
  EXPECT_EQ(names, (std::vector<std::string>{"twice.txt:5", "other.txt:1", "twice.txt:10"}));
}

// However many members are looked up, in whatever order, the headers are read once: each
// lookup reads no more than its own member's data.
TEST(TarArchive, ManyLookupsReadTheHeadersOnce) {
  TarBuilder builder;
  constexpr int kMembers = 3000;
  for (int i = 0; i < kMembers; ++i) builder.Add("m/" + std::to_string(i), std::to_string(i));
  const std::string bytes = builder.Bytes();
  // The raw pointer is kept to read the counter later. It stays valid as long as the archive that
  // owns the stream lives.
  auto* stream = new TCountingStream();
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::unique_ptr<TvfsTarArchive> archive = TvfsTarArchive::CreateFromStream(stream, true);
  // Whatever was read up to here is the cost of opening, which is taken off the total at the end.
  const int64_t walk = stream->bytesRead;
  EXPECT_LE(walk, 2 * stream->Size());
  // Going from the last member to the first would make a search that only runs forward start again
  // for each name.
  for (int i = kMembers - 1; i >= 0; --i) {
    ASSERT_EQ(ReadMember(*archive, "m/" + std::to_string(i)), std::to_string(i)) << i;
    TvfsFileInfo info;
    ASSERT_TRUE(archive->GetFileInfo("m/" + std::to_string(i), info));
  }
  TvfsFileInfo info;
  EXPECT_FALSE(archive->GetFileInfo("m/" + std::to_string(kMembers), info));
  int64_t data = 0;
  for (int i = 0; i < kMembers; ++i) data += static_cast<int64_t>(std::to_string(i).size());
  // The match is exact: 10,890 bytes of member data, and nothing for the GetFileInfo calls or the
  // name that is absent.
  EXPECT_EQ(stream->bytesRead - walk, data);
}

// A pax extended header whose path record replaces the name of the member after it.
std::string PaxPath(const std::string& path) {
  const std::string body = " path=" + path + "\n";
  // Assumes a length of two digits and moves to three if the record does not come out as long as
  // it says. A body of 98 bytes gives "100" and 101 bytes in all, so it is redone with 101. This
  // holds for paths of 1 to 989 bytes.
  std::string record = std::to_string(body.size() + 2) + body;
  if (record.size() != std::stoul(record)) record = std::to_string(body.size() + 3) + body;
  return record;
}

// Sets the process's locale for the scope of a test and puts the C locale back after it.
class ScopedLocale {
public:
  // std::setlocale returns null for a locale that is not installed and leaves the current one in
  // place, so Active must be checked before a result counts.
  explicit ScopedLocale(const char* name) : active_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~ScopedLocale() { std::setlocale(LC_ALL, "C"); }
  bool Active() const { return active_; }

private:
  bool active_;
};

TEST(TarArchive, NamesAreReadByteForByteWhateverTheLocale) {
  const std::string utf8 = "data/caf\xC3\xA9.txt";         // valid UTF-8
  const std::string latin1 = "data/\xE9t\xE9.txt";           // ISO-8859-1 bytes, no UTF-8
  const std::string paxUtf8 = "data/\xE2\x82\xAC/\xE6\x97\xA5.txt";  // not in ISO-8859-1
  // Pax wants its path records in UTF-8, and \xEF followed by "v" is not; the name must still come
  // through unchanged.
  const std::string paxLatin = "data/na\xEFve.txt";
  const std::string bytes = TarBuilder()
                                .Add(utf8, "utf8")
                                .Add(latin1, "latin1")
                                .Add("PaxHeaders/1", PaxPath(paxUtf8), -1, 'x')
                                .Add("data/placeholder1", "pax utf8")
                                .Add("PaxHeaders/2", PaxPath(paxLatin), -1, 'x')
                                .Add("data/placeholder2", "pax latin")
                                .Bytes();
  for (const char* locale : {"C", "de_DE.ISO-8859-1", "ja_JP.eucJP", "de_DE.UTF-8"}) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.Active()) << locale << " is missing (package locales-all)";
    // The archive is opened anew under each locale, because the names are read while the headers
    // are walked.
    auto archive = ArchiveOfBytes(bytes);
    std::vector<std::string> names;
    archive->DirectoryIndex(
        [&](const std::string& name, std::unique_ptr<TvfsDirectoryEntry>, void*) { names.push_back(name); }, nullptr,
        "", true);
    // Neither placeholder may appear, as the pax path takes the place of the name in the member's
    // own header.
    EXPECT_EQ(names, (std::vector<std::string>{utf8, latin1, paxUtf8, paxLatin})) << locale;
    EXPECT_EQ(ReadMember(*archive, latin1), "latin1") << locale;
    EXPECT_EQ(ReadMember(*archive, paxUtf8), "pax utf8") << locale;
  }
}

TEST(TarArchive, RegistersItsClassWithTheFileSystem) {
  // No call in this test registers the class, so it must already be in the list when the test
  // starts.
  const auto& providers = VfsManager().Providers();
  EXPECT_NE(std::find(providers.begin(), providers.end(), &TvfsTarArchive::Class()), providers.end());
  EXPECT_STREQ(TvfsTarArchive::Class().ClassName, "TvfsTarArchive");

  TempDir dir;
  WriteWholeFile(dir.File("x.tar"), TarBuilder().Add("m", "made through the class").Bytes());
  // Creating through the class record takes the same two arguments as the constructor and gives a
  // provider that can be read like any other.
  std::unique_ptr<TvfsProvider> provider = TvfsTarArchive::Class().Create(dir.File("x.tar"), "");
  EXPECT_EQ(ReadMember(*provider, "m"), "made through the class");
}

}  // namespace
}  // namespace tsq
