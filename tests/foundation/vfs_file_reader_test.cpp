/*
 * Reads members of a mounted tar archive through TvfsFileReader into a caller's stream. The suite
 * mounts one in-memory archive in the global manager before its first test. The tests then name
 * members below that mount point and compare the whole stream, so the bytes that were there before
 * are checked along with the copied ones.
 */
#include "foundation/vfs_file_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/file_reader_proxy.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "tar_builder.h"
#include "memory_stream_of.h"

namespace tsq {
namespace {

// Mounts an archive made here once for the whole test program, under a mount point of its own
// so that other tests' overlays stay apart.
class VfsFileReaderTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    const std::string bytes = test::TarBuilder()
                                  .Add("shader/basic.shdr", "void main() {}\n")
                                  .Add("shader/empty.shdr", "")
                                  .Add("shader/Item1_custom.shdr", "custom")
                                  .Bytes();
    auto* archive = new TMemoryStream;
    archive->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    VfsManager().AddOverlay(100, "vfs_file_reader_test", TvfsTarArchive::CreateFromStream(archive, true));
  }

  // Positioned at its end, where a reader appends.
  static TMemoryStream StreamWith(const std::string& bytes) {
    return test::StreamOf(bytes, static_cast<int64_t>(bytes.size()));
  }
};

TEST_F(VfsFileReaderTest, CopiesTheMemberAtTheStreamsPosition) {
  TMemoryStream stream = StreamWith("head:");
  EXPECT_TRUE(TvfsFileReader().LoadStream("vfs_file_reader_test/shader/basic.shdr", stream));
  EXPECT_EQ(stream.ToString(), "head:void main() {}\n");
  TMemoryStream viaBackslashes;
  // The mount point matches in any case and backslashes count as slashes; the member name keeps
  // its case, as the Shader path further down shows.
  EXPECT_TRUE(TvfsFileReader().LoadStream("VFS_FILE_READER_TEST\\shader\\basic.shdr", viaBackslashes));
  EXPECT_EQ(viaBackslashes.ToString(), "void main() {}\n");
}

TEST_F(VfsFileReaderTest, AnEmptyMemberCopiesNothingAndAnswersTrue) {
  TMemoryStream stream = StreamWith("kept");
  EXPECT_TRUE(TvfsFileReader().LoadStream("vfs_file_reader_test/shader/empty.shdr", stream));
  EXPECT_EQ(stream.ToString(), "kept");
}

TEST_F(VfsFileReaderTest, AnUnknownPathAnswersFalseAndLeavesTheStream) {
  // In order: no such member, no such mount, a member differing only in case, and a path climbing
  // above the root.
  for (const char* path : {"vfs_file_reader_test/shader/missing.shdr", "no_such_mount/shader/basic.shdr",
                           "vfs_file_reader_test/Shader/basic.shdr", "../vfs_file_reader_test/shader/basic.shdr"}) {
    TMemoryStream stream = StreamWith("untouched");
    // Position 3 is neither start nor end, so a failed load that rewound or appended would show.
    stream.SetPosition(3);
    EXPECT_FALSE(TvfsFileReader().LoadStream(path, stream)) << path;
    EXPECT_EQ(stream.ToString(), "untouched");
    EXPECT_EQ(stream.Position(), 3);
  }
}

TEST_F(VfsFileReaderTest, AProxyReadsPrefixedMembers) {
  // The prefix goes before the file name, not the whole path: shader/custom.shdr is read from
  // shader/Item1_custom.shdr.
  TutlFileReaderProxy proxy(std::make_shared<TvfsFileReader>(), "Item1_");
  TMemoryStream stream;
  EXPECT_TRUE(proxy.LoadStream("vfs_file_reader_test/shader/custom.shdr", stream));
  EXPECT_EQ(stream.ToString(), "custom");
}

}  // namespace
}  // namespace tsq
