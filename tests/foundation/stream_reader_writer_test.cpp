/*
 * Pins the byte format that TutlStreamWriter produces and TutlStreamReader takes back, on memory
 * streams and on a file. Integers are four bytes, low byte first, and an Ansi string carries such
 * an integer as its length. Asking for more bytes than are left raises EInvalidOperation, whereas
 * ReadLine returns what is left and after that empty strings. The line tests also check where the
 * stream stands after a line, since the next read goes on from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/stream_reader.h"
#include "foundation/stream_writer.h"
#include "memory_stream_of.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using test::StreamOf;

TEST(StreamWriter, WritesLittleEndianIntegersAndLengthPrefixedStrings) {
  TMemoryStream stream;
  TutlStreamWriter writer(&stream);
  writer.WriteInteger(0x01020304);
  writer.WriteInteger(-2);
  writer.WriteAnsiString("abc");
  writer.WriteAnsiString("");
  writer.WriteString("raw");
  writer.WriteLine("line");
  // The literal is split before "abc" because a hex escape takes in all hex digits that follow,
  // and a, b and c are such digits.
  const char expected[] = "\x04\x03\x02\x01\xFE\xFF\xFF\xFF"
                          "\x03\x00\x00\x00" "abc"
                          "\x00\x00\x00\x00"
                          "raw" "line\n";
  // The expected bytes contain zeros, so the length is passed; sizeof also counts the literal's
  // closing zero, hence the minus one.
  EXPECT_EQ(stream.ToString(), std::string(expected, sizeof(expected) - 1));
}

TEST(StreamReader, ReadsBackWhatTheWriterWrote) {
  TMemoryStream stream;
  TutlStreamWriter writer(&stream);
  writer.WriteInteger(INT32_MIN);
  writer.WriteAnsiString(std::string("a\0b\xC3\xA4", 5));
  writer.WriteAnsiString("");
  writer.WriteInteger(7);
  stream.SetPosition(0);
  TutlStreamReader reader(&stream);
  EXPECT_EQ(reader.ReadInteger(), INT32_MIN);
  EXPECT_EQ(reader.ReadAnsiString(), std::string("a\0b\xC3\xA4", 5));
  EXPECT_EQ(reader.ReadAnsiString(), "");
  // The 7 is read as raw bytes this time: 07 00 00 00, so the first byte is 7.
  char buffer[4];
  EXPECT_EQ(reader.ReadBuffer(buffer, 4), 4);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_TRUE(reader.IsEOF());
}

TEST(StreamReader, ReadingPastTheEndRaisesAndLeavesThePosition) {
  TMemoryStream stream = StreamOf(std::string("\x01\x02\x03", 3));
  TutlStreamReader reader(&stream);
  stream.SetPosition(0);
  try {
    reader.ReadInteger();
    FAIL() << "three bytes must not give an integer";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "stream is to small");
  }
  // A refused read consumes nothing, which is why the three bytes can still be read at the end.
  EXPECT_EQ(stream.Position(), 0);
  char buffer[8];
  EXPECT_THROW(reader.ReadBuffer(buffer, 4), EInvalidOperation);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(reader.ReadBuffer(buffer, 3), 3);
}

// The second string claims 5 bytes where 4 follow, so being short by a single byte must fail too.
TEST(StreamReader, CorruptStringLengthFailsBeforeReservingMemory) {
  // 0xFFFFFFFF is read as 4 GiB, far more than the stream holds.
  for (const std::string& bytes : {std::string("\xFF\xFF\xFF\xFFxy", 6), std::string("\x05\x00\x00\x00" "abcd", 8)}) {
    TMemoryStream stream = StreamOf(bytes);
    TutlStreamReader reader(&stream);
    EXPECT_THROW(reader.ReadAnsiString(), EInvalidOperation);
  }
}

TEST(StreamReader, ReadLineSplitsAtLfCrAndCrLf) {
  TMemoryStream stream = StreamOf("one\r\ntwo\rthree\nfour\n\nlast");
  TutlStreamReader reader(&stream);
  std::vector<std::string> lines;
  while (!reader.IsEOF()) lines.push_back(reader.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.IsEOF());
}

TEST(StreamReader, ReadLineOfLineCrLfAndSecondLineWithoutEnd) {
  TMemoryStream stream = StreamOf("first\r\nsecond");
  TutlStreamReader reader(&stream);
  EXPECT_EQ(reader.ReadLine(), "first");
  EXPECT_EQ(reader.ReadLine(), "second");
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.IsEOF());
}

// ReadLine reads blocks of 80 bytes: line ends just before, on and after the block edges.
TEST(StreamReader, ReadLineAtBlockEdges) {
  struct Case {
    size_t lineLength;
    std::string lineEnd;
  };
  // With 79 bytes and CRLF, the CR is the last byte of the first block and the LF the first of the
  // next; the two must still count as one line end. With 78 the pair just fits, and with 80 the
  // line end opens the second block.
  const Case cases[] = {
      {79, "\r\n"}, {79, "\n"}, {79, "\r"}, {80, "\r\n"}, {80, "\n"}, {78, "\r\n"},
      {159, "\r\n"}, {160, "\n"}, {0, "\r\n"}, {239, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lineLength << " bytes then " << (c.lineEnd == "\r\n" ? "CRLF" : c.lineEnd == "\n" ? "LF" : "CR"));
    const std::string line(c.lineLength, 'x');
    TMemoryStream stream = StreamOf(line + c.lineEnd + "next\n");
    TutlStreamReader reader(&stream);
    EXPECT_EQ(reader.ReadLine(), line);
    // Bytes read beyond the line end must be given back: after 79 bytes and CRLF the position is
    // 81, wherever the block ended.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(line.size() + c.lineEnd.size()));
    EXPECT_EQ(reader.ReadLine(), "next");
    EXPECT_TRUE(reader.IsEOF());
  }
}

TEST(StreamReader, ReadLineReturnsWhatIsLeftAtBlockSizedEnds) {
  for (size_t length : {79, 80, 81, 160}) {
    const std::string text(length, 'y');
    TMemoryStream stream = StreamOf(text);
    TutlStreamReader reader(&stream);
    EXPECT_EQ(reader.ReadLine(), text);
    EXPECT_TRUE(reader.IsEOF());
  }
  // A carriage return that is the stream's last byte, at a block edge.
  TMemoryStream stream = StreamOf(std::string(79, 'z') + "\r");
  TutlStreamReader reader(&stream);
  EXPECT_EQ(reader.ReadLine(), std::string(79, 'z'));
  EXPECT_TRUE(reader.IsEOF());
}

TEST(StreamReader, ReadLineWorksOnFiles) {
  test::TempDir temp;
  const std::string path = temp.File("lines.txt");
  {
    // The inner scope destroys this stream before the file is opened again for reading.
    TFileStream file(path, fmCreate);
    TutlStreamWriter writer(&file);
    writer.WriteString(std::string(79, 'a') + "\r\n" + "b\rc");
  }
  TutlStreamReader reader(new TFileStream(path, fmOpenRead), true);
  EXPECT_EQ(reader.ReadLine(), std::string(79, 'a'));
  EXPECT_EQ(reader.ReadLine(), "b");
  EXPECT_EQ(reader.ReadLine(), "c");
  EXPECT_TRUE(reader.IsEOF());
}

TEST(StreamUtility, RefusesANullStream) { EXPECT_THROW(TutlStreamReader(nullptr), EArgumentNil); }

}  // namespace
}  // namespace tsq
