/*
 * Checks reading and writing whole files by name, first against a temporary directory and then
 * through the proxies that change the name. Contents pass through memory streams, whose position
 * decides which bytes are written and where loaded bytes land. The fixture's helpers use the same
 * reader and writer that are being tested, so a fault in either can show up in several tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/file_reader.h"
#include "foundation/file_reader_proxy.h"
#include "foundation/file_writer.h"
#include "foundation/file_writer_proxy.h"
#include "memory_stream_of.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using test::StreamOf;

class NamedFileTest : public testing::Test {
protected:
  // The subdirectory serves two purposes: a place for the proxy test's files, and a path that
  // exists but is no regular file.
  void SetUp() override { std::filesystem::create_directories(dir_ + "sub"); }

  void WriteFile(const std::string& name, const std::string& bytes) {
    TMemoryStream stream = StreamOf(bytes, 0);
    TutlSimpleFileWriter().SaveStream(dir_ + name, stream);
  }
  std::string ReadFile(const std::string& name) {
    TMemoryStream stream;
    EXPECT_TRUE(TutlSimpleFileReader().LoadStream(dir_ + name, stream)) << name;
    return stream.ToString();
  }

  test::TempDir temp_;
  // Built from temp_, so it must stay declared after it; members are initialised in the order of
  // their declaration.
  const std::string dir_ = temp_.Path().string() + "/";
};

TEST_F(NamedFileTest, WriterStoresTheStreamFromItsPositionAndTruncates) {
  WriteFile("a.bin", "a much longer old content");
  // Position 4 is just behind "skip", so only the three bytes "NEW" may reach the file, and
  // nothing of the longer old content may remain behind them.
  TMemoryStream stream = StreamOf("skipNEW", 4);
  TutlSimpleFileWriter().SaveStream(dir_ + "a.bin", stream);
  EXPECT_EQ(ReadFile("a.bin"), "NEW");
  WriteFile("empty.bin", "");
  EXPECT_EQ(ReadFile("empty.bin"), "");
}

TEST_F(NamedFileTest, ReaderAppendsAtTheStreamsPosition) {
  WriteFile("b.bin", std::string("x\0y", 3));
  // Loading 3 bytes at position 4 overwrites three of the four dashes: the size stays 8, the last
  // dash survives and the position ends at 4 + 3 = 7. The zero byte in the middle shows that
  // contents are not treated as C strings.
  TMemoryStream stream = StreamOf("keep----", 4);
  EXPECT_TRUE(TutlSimpleFileReader().LoadStream(dir_ + "b.bin", stream));
  EXPECT_EQ(stream.ToString(), std::string("keepx\0y-", 8));
  EXPECT_EQ(stream.Position(), 7);
}

TEST_F(NamedFileTest, ReaderAnswersFalseForMissingFilesAndDirectories) {
  // A missing file, a directory and an empty name are all answered with false instead of an
  // exception, and the stream keeps both its bytes and its position.
  for (const std::string& name : {dir_ + "missing.bin", dir_ + "sub", std::string()}) {
    TMemoryStream stream = StreamOf("untouched", 2);
    EXPECT_FALSE(TutlSimpleFileReader().LoadStream(name, stream)) << name;
    EXPECT_EQ(stream.ToString(), "untouched");
    EXPECT_EQ(stream.Position(), 2);
  }
}

TEST_F(NamedFileTest, WriterRaisesTheCreateErrorWhenTheFileCannotBeMade) {
  TMemoryStream stream = StreamOf("data", 0);
  EXPECT_THROW(TutlSimpleFileWriter().SaveStream(dir_ + "no/such/dir/file", stream), EFCreateError);
  EXPECT_THROW(TutlSimpleFileWriter().SaveStream(dir_ + "sub", stream), EFCreateError);
}

TEST_F(NamedFileTest, ProxiesPutThePrefixInFrontOfTheFilePart) {
  auto writer = std::make_shared<TutlFileWriterProxy>(std::make_shared<TutlSimpleFileWriter>(), "pre_");
  TMemoryStream stream = StreamOf("in sub", 0);
  writer->SaveStream(dir_ + "sub/shader.glsl", stream);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "sub/pre_shader.glsl"));

  auto reader = std::make_shared<TutlFileReaderProxy>(std::make_shared<TutlSimpleFileReader>(), "pre_");
  TMemoryStream loaded;
  EXPECT_TRUE(reader->LoadStream(dir_ + "sub/shader.glsl", loaded));
  EXPECT_EQ(loaded.ToString(), "in sub");
  // The name already carries the prefix, so the proxy asks for "sub/pre_pre_shader.glsl", which
  // does not exist.
  EXPECT_FALSE(reader->LoadStream(dir_ + "sub/pre_shader.glsl", loaded)) << "the prefix goes in twice";
}

// A name without a directory part gets the prefix in front; an inner writer that records names
// shows the exact name passed on.
TEST(NamedFileProxy, ForwardsTheChangedNameAndKeepsTheInnerObjectAlive) {
  struct RecordingWriter : IutlFileWriter {
    std::string lastName;
    void SaveStream(const std::string& name, TStream&) override { lastName = name; }
  };
  auto inner = std::make_shared<RecordingWriter>();
  // The only strong reference moves into the proxy below, so this one expires if the proxy fails
  // to hold on to its inner writer.
  std::weak_ptr<RecordingWriter> watch = inner;
  TutlFileWriterProxy proxy(std::move(inner), "Item0001_");
  TMemoryStream stream;
  // The prefix goes in right after the last slash, or at the very start if there is none. For
  // "dir/" the file part is empty and the prefix alone becomes the name.
  const std::pair<std::string, std::string> cases[] = {
      {"file.fs", "Item0001_file.fs"}, {"a/b/file.fs", "a/b/Item0001_file.fs"}, {"dir/", "dir/Item0001_"},
      {"", "Item0001_"}, {"/abs", "/Item0001_abs"},
  };
  for (const auto& [name, forwarded] : cases) {
    proxy.SaveStream(name, stream);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->lastName, forwarded) << name;
  }
  EXPECT_THROW(TutlFileReaderProxy(nullptr, "x"), EArgumentNil);
}

}  // namespace
}  // namespace tsq
