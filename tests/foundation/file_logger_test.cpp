/*
 * Checks the text log: its line format, its greeting, what a new start does to an old file, and
 * paths that are links or cannot be opened. The file tests register a TutlFileLogger as consumer
 * of a logger, send entries through that logger and unregister it before it is destroyed; the log
 * is read back once the file logger's block has ended. The test of unopenable files listens on the
 * global Logger(), where the failure is reported.
 */
#include "foundation/file_logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// Whole days plus the time of day as a fraction: 13:05:09.045 is 47,109,045 of the day's
// 86,400,000 milliseconds, about 0.5452.
constexpr TDateTime kTime = 45000.0 + (13 * 3600000.0 + 5 * 60000.0 + 9 * 1000.0 + 45.0) / 86400000.0;

TEST(FileLogger, FormatsGoldenLines) {
  struct Case {
    TutlLogLevel level;
    const char* sender;
    const char* message;
    const char* line;
  };
  // The level is padded to ten columns, so senders line up: DEBUG gets five spaces, WARNING three.
  // An empty sender drops its colon too, and a percent sign in a message stays as it is.
  const Case cases[] = {
      {TutlLogLevel::llDebug, "System", "Attached to Logger", "13:05:09.045 DEBUG     System: Attached to Logger"},
      {TutlLogLevel::llInfo, "S", "m", "13:05:09.045 INFO      S: m"},
      {TutlLogLevel::llWarning, "S", "m", "13:05:09.045 WARNING   S: m"},
      {TutlLogLevel::llError, "Queue[0x0000000000001234]", "a: b", "13:05:09.045 ERROR     Queue[0x0000000000001234]: a: b"},
      {TutlLogLevel::llError, "", "no sender", "13:05:09.045 ERROR     no sender"},
      {TutlLogLevel::llInfo, "", "100%d", "13:05:09.045 INFO      100%d"},
  };
  for (const auto& c : cases) EXPECT_EQ(TutlFileLogger::FormatLine(c.level, c.sender, c.message, kTime), c.line);
}

TEST(FileLogger, WritesTheGreetingFirstAndOneLinePerEntry) {
  TempDir dir;
  std::string name = dir.File("tessolit.log");
  TutlLogger logger;
  {
    // False starts the file afresh, true appends to it.
    TutlFileLogger fileLogger(name, false);
    EXPECT_TRUE(fileLogger.AutoFlush());
    logger.RegisterConsumer(&fileLogger, kAllLogLevels);
    // Passed without arguments, the text keeps its %d; in the next call the 7 takes its place.
    logger.LogText(TutlLogLevel::llWarning, "", "%d literal");
    logger.ErrorText("Sender", "code %d", 7);
    logger.UnregisterConsumer(&fileLogger, kAllLogLevels);
    logger.ErrorText("Sender", "not written");
  }
  std::string text = ReadWholeFile(name);
  std::regex expected(
      "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d DEBUG     System: Attached to Logger\n"
      "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d WARNING   %d literal\n"
      "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ERROR     Sender: code 7\n");
  // regex_match has to cover the whole text, so a line written after unregistering would fail
  // here.
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  // The closed log is read-only for everyone. The next test shows that a later start can still
  // replace it or append to it.
  EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST(FileLogger, RecreatesTheFileAtASecondStartAndAppendsOnRequest) {
  TempDir dir;
  std::string name = dir.File("tessolit.log");
  TutlLogger logger;
  for (const char* run : {"first", "second"}) {
    TutlFileLogger fileLogger(name, false);
    logger.RegisterConsumer(&fileLogger, TutlLogLevel::llInfo);
    logger.LogText(TutlLogLevel::llInfo, "", run);
    logger.UnregisterConsumer(&fileLogger, kAllLogLevels);
  }
  std::string text = ReadWholeFile(name);
  EXPECT_EQ(text.find("first"), std::string::npos) << text;
  EXPECT_NE(text.find(" INFO      second\n"), std::string::npos) << text;

  {
    TutlFileLogger fileLogger(name, true);
    logger.RegisterConsumer(&fileLogger, TutlLogLevel::llInfo);
    logger.LogText(TutlLogLevel::llInfo, "", "third");
    logger.UnregisterConsumer(&fileLogger, kAllLogLevels);
  }
  text = ReadWholeFile(name);
  // If the old content were lost, the first find would give npos, the largest value, and the
  // comparison would fail.
  EXPECT_LT(text.find("second"), text.find("third")) << text;
}

TEST(FileLogger, NeverWritesThroughASymbolicLink) {
  TempDir dir;
  std::string victim = dir.File("victim.txt");
  std::string name = dir.File("tessolit.log");
  WriteWholeFile(victim, "precious\n");
  std::filesystem::create_symlink(victim, name);
  TutlLogger logger;
  {
    // Replacing the log removes the link and makes a file of our own.
    TutlFileLogger fileLogger(name, false);
    ASSERT_TRUE(fileLogger.HasStream());
    logger.RegisterConsumer(&fileLogger, kAllLogLevels);
    logger.UnregisterConsumer(&fileLogger, kAllLogLevels);
  }
  EXPECT_FALSE(std::filesystem::is_symlink(name));
  EXPECT_NE(ReadWholeFile(name).find("Attached to Logger"), std::string::npos);
  // The link's target keeps its content: only the link itself was replaced.
  EXPECT_EQ(ReadWholeFile(victim), "precious\n");

  // Appending to a link is refused outright.
  std::filesystem::remove(name);
  std::filesystem::create_symlink(victim, name);
  // Captured around the constructor, because that is where the file is opened and the failure
  // reported.
  testing::internal::CaptureStderr();
  TutlFileLogger appending(name, true);
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(appending.HasStream());
  EXPECT_NE(errors.find("Could not open log file \"" + name + "\""), std::string::npos) << errors;
  // Without a stream the logger can still be registered and sent entries; they are dropped and the
  // target stays unchanged.
  logger.RegisterConsumer(&appending, kAllLogLevels);
  logger.ErrorText("S", "lost");
  logger.UnregisterConsumer(&appending, kAllLogLevels);
  EXPECT_EQ(ReadWholeFile(victim), "precious\n");
}

// Keeps sender and message of each entry in order and leaves out level and time, so that lines can
// be compared exactly.
class LineRecordingConsumer : public IutlLogConsumer {
public:
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string& sender, const std::string& message,
                TDateTime) override {
    lines.push_back(sender + ": " + message);
  }
  std::vector<std::string> lines;
};

TEST(FileLogger, ReportsAnUnopenableFileOnTheLogAndOnStderr) {
  TempDir dir;
  LineRecordingConsumer consumer;
  // Registered for errors only, so that the count of one below is not disturbed by entries of
  // other levels.
  Logger().RegisterConsumer(&consumer, TutlLogLevel::llError);
  // Two ways to fail: a parent folder that does not exist, and a directory standing where the log
  // should be.
  for (std::string name : {dir.File("missing/dir/tessolit.log"), dir.Path().string()}) {
    consumer.lines.clear();
    testing::internal::CaptureStderr();
    TutlFileLogger fileLogger(name, false);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fileLogger.HasStream());
    EXPECT_TRUE(fileLogger.AutoFlush());
    ASSERT_EQ(consumer.lines.size(), 1u) << name;
    EXPECT_EQ(consumer.lines[0], "Logger: Could not open log file \"" + name + "\"");
    EXPECT_NE(errors.find("Could not open log file \"" + name + "\""), std::string::npos) << errors;
    fileLogger.WriteLog(Logger(), TutlLogLevel::llError, "S", "m", kTime);  // writes nothing, does not fail
  }
  // The consumer is a local, while the global logger lives on after the test, so it must be taken
  // off here.
  Logger().UnregisterConsumer(&consumer, kAllLogLevels);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path())) << "a directory in the log's place is left alone";
}

}  // namespace
}  // namespace tsq
