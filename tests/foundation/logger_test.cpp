/*
 * Checks the logger: which consumers get an entry, how its sender and message are made, what an
 * exception report holds, and how delivery behaves when a consumer throws, unregisters itself or
 * is reached from several threads. Most tests register small consumers with a logger of their own,
 * log through it and then inspect what the consumers kept. A consumer is called during the log
 * call itself, so its entries can be read as soon as that call returns. Registration is by level,
 * and registering for debug also brings a greeting entry.
 */
#include "foundation/logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "foundation/exceptions.h"
#include "foundation/thread_util.h"

namespace tsq {

// Outside any unnamed namespace so that the class name in sender texts stays short.
class TLogSenderProbe {
public:
  // A virtual function makes the class polymorphic, which lets run-time type information name the
  // derived class through a base pointer.
  virtual ~TLogSenderProbe() = default;
};
class TDerivedLogSenderProbe : public TLogSenderProbe {};

namespace {

struct LogEntry {
  TutlLogLevel level;
  std::string sender;
  std::string message;
};

// Keeps copies of the entries in the order they arrive. It has no lock of its own, so a test that
// logs from another thread must join that thread before reading them.
class RecordingConsumer : public IutlLogConsumer {
public:
  void WriteLog(TutlLogger&, TutlLogLevel level, const std::string& sender, const std::string& message,
                TDateTime) override {
    entries.push_back({level, sender, message});
  }
  std::vector<LogEntry> entries;
};

// A line break at the end adds no empty last line: "a\nb\n" gives two lines, and an empty text
// gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Logger, GreetsOnlyTheConsumerRegisteredForDebug) {
  TutlLogger logger;
  RecordingConsumer first, second, errorsOnly;
  logger.RegisterConsumer(&first, kAllLogLevels);
  logger.RegisterConsumer(&second, kAllLogLevels);
  logger.RegisterConsumer(&errorsOnly, TutlLogLevel::llError);

  // Both consumers take debug entries by now, so a greeting sent to the whole level would have
  // given the first one a second entry.
  ASSERT_EQ(first.entries.size(), 1u) << "the second registration must not greet the first consumer";
  EXPECT_EQ(first.entries[0].level, TutlLogLevel::llDebug);
  EXPECT_EQ(first.entries[0].sender, "System");
  EXPECT_EQ(first.entries[0].message, "Attached to Logger");
  EXPECT_EQ(second.entries.size(), 1u);
  EXPECT_TRUE(errorsOnly.entries.empty()) << "no greeting without llDebug";
}

TEST(Logger, DeliversEachEntryToTheConsumersOfItsLevelOnly) {
  TutlLogger logger;
  RecordingConsumer twice, errorsOnly;
  logger.RegisterConsumer(&twice, {TutlLogLevel::llInfo, TutlLogLevel::llError});
  // Repeats a level the consumer already has; the level must still count two consumers, not three.
  logger.RegisterConsumer(&twice, TutlLogLevel::llError);
  logger.RegisterConsumer(&errorsOnly, TutlLogLevel::llError);
  EXPECT_EQ(logger.Consumers(TutlLogLevel::llError).size(), 2u);

  // No consumer is registered for debug, so this entry reaches nobody.
  logger.Debug(nullptr, "debug");
  logger.LogText(TutlLogLevel::llInfo, "S", "info %d", 1);
  logger.ErrorText("S", "error");

  ASSERT_EQ(twice.entries.size(), 2u) << "a consumer registered twice still gets each entry once";
  EXPECT_EQ(twice.entries[0].message, "info 1");
  EXPECT_EQ(twice.entries[1].message, "error");
  ASSERT_EQ(errorsOnly.entries.size(), 1u);
  EXPECT_EQ(errorsOnly.entries[0].level, TutlLogLevel::llError);

  // One call undoes both registrations, and levels the consumer never had do no harm.
  logger.UnregisterConsumer(&twice, kAllLogLevels);
  logger.UnregisterConsumer(&errorsOnly, TutlLogLevel::llDebug);  // not registered there: nothing
  logger.ErrorText("S", "later");
  EXPECT_EQ(twice.entries.size(), 2u);
  EXPECT_EQ(errorsOnly.entries.size(), 2u);
}

TEST(Logger, TakesTheFormatLiterallyWithoutArguments) {
  TutlLogger logger;
  RecordingConsumer consumer;
  logger.RegisterConsumer(&consumer, TutlLogLevel::llInfo);
  logger.LogText(TutlLogLevel::llInfo, "", "100%d done %s");
  // With arguments the text is a format, so %% becomes a single percent sign; without them, as
  // above, even %d and %s stay as written.
  logger.LogText(TutlLogLevel::llInfo, "", "%d%% of %s", 50, std::string("work"));
  ASSERT_EQ(consumer.entries.size(), 2u);
  EXPECT_EQ(consumer.entries[0].message, "100%d done %s");
  EXPECT_EQ(consumer.entries[1].message, "50% of work");
}

TEST(Logger, NamesAnObjectSenderByItsClassAndAddress) {
  TutlLogger logger;
  RecordingConsumer consumer;
  logger.RegisterConsumer(&consumer, TutlLogLevel::llError);
  TDerivedLogSenderProbe derived;
  // The static type is the base class, yet the sender text must name the derived class and the
  // object's address.
  const TLogSenderProbe* asBase = &derived;
  // An int has no run-time type to look up, so its static type gives the name.
  int plain = 0;
  logger.Error(asBase, "m");
  logger.Error(&plain, "m");
  logger.Error(nullptr, "m");
  ASSERT_EQ(consumer.entries.size(), 3u);
  EXPECT_EQ(consumer.entries[0].sender,
            Format("TDerivedLogSenderProbe[0x%016X]", reinterpret_cast<uintptr_t>(&derived)));
  // The fixed text has 26 characters and the address 16 digits, leading zeros included, which
  // makes 42.
  EXPECT_EQ(consumer.entries[0].sender.size(), std::string("TDerivedLogSenderProbe[0x]").size() + 16);
  EXPECT_EQ(consumer.entries[1].sender, Format("int[0x%016X]", reinterpret_cast<uintptr_t>(&plain)));
  EXPECT_EQ(consumer.entries[2].sender, "");
  // The name takes 22 characters and "[0x" three more, so the digits start at position 25.
  for (char c : consumer.entries[0].sender.substr(25, 16)) EXPECT_FALSE(std::islower(c)) << "upper-case hex digits";
}

TEST(Logger, ExceptionReportWithoutExceptionAppendsTheNoteDirectly) {
  TutlLogger logger;
  RecordingConsumer consumer;
  logger.RegisterConsumer(&consumer, TutlLogLevel::llError);
  logger.ErrorException(nullptr, "setup failed: ", nullptr);
  ASSERT_EQ(consumer.entries.size(), 1u);
  EXPECT_EQ(consumer.entries[0].message, "setup failed: no Exception passed") << "no frames outside a handler";

  // The report gets no exception, but it is made inside a handler: the first line still says that
  // none was passed, and stack frames follow, each indented by four spaces.
  try {
    throw std::runtime_error("x");
  } catch (...) {
    logger.ErrorException(nullptr, "in handler ", nullptr);
  }
  auto lines = SplitLines(consumer.entries.at(1).message);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "in handler no Exception passed");
  EXPECT_EQ(lines[1].rfind("    ", 0), 0u);
}

TEST(Logger, ExceptionReportListsClassMessageThreadAndStack) {
  TutlLogger logger;
  RecordingConsumer consumer;
  logger.RegisterConsumer(&consumer, TutlLogLevel::llError);
  TLogSenderProbe sender;
  try {
    // The message carries a %d on purpose, to show that text from an exception is not taken for a
    // format.
    throw EFOpenError("Unable to open file \"x\": No such file or directory (100%d)");
  } catch (const Exception& e) {
    logger.ErrorException(&sender, "unable to create background renderer", &e);
  }
  ASSERT_EQ(consumer.entries.size(), 1u);
  EXPECT_EQ(consumer.entries[0].level, TutlLogLevel::llError);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(consumer.entries[0].sender.rfind("TLogSenderProbe[0x", 0), 0u);
  auto lines = SplitLines(consumer.entries[0].message);
  // Five lines come before the frames: the note, class, message, thread and stack heading. Seven
  // therefore means at least two frames.
  ASSERT_GE(lines.size(), 7u) << consumer.entries[0].message;
  EXPECT_EQ(lines[0], "unable to create background renderer");
  EXPECT_EQ(lines[1], "  Exception: EFOpenError");
  EXPECT_EQ(lines[2], "  Message:   Unable to open file \"x\": No such file or directory (100%d)")
      << "the report is never run through the formatter";
  EXPECT_EQ(lines[3], "  Thread:    " + std::to_string(GetCurrentThreadId()));
  EXPECT_EQ(lines[4], "  StackTrace:");
  for (size_t i = 5; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("    ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find("[0x"), std::string::npos) << "each frame shows its address: " << lines[i];
  }
}

TEST(Logger, ExceptionReportOfAForeignException) {
  // This exception is made but never thrown, so there is no handler whose stack could be shown;
  // the five fixed lines and one address make six. Its class is reported as plain "Exception", not
  // as its C++ type.
  std::runtime_error e("plain");
  std::string report = TutlLogger::ExceptionReport("m", &e);
  auto lines = SplitLines(report);
  ASSERT_EQ(lines.size(), 6u) << "outside a handler only the reporting address: " << report;
  EXPECT_EQ(lines[1], "  Exception: Exception");
  EXPECT_EQ(lines[2], "  Message:   plain");
}

// Fails for one message only, so that the same registered consumer lets the next entry pass.
class ThrowingConsumer : public IutlLogConsumer {
public:
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message, TDateTime) override {
    if (message == "boom") throw EInvalidOperation("consumer failed");
  }
};

TEST(Logger, AConsumerFailureReachesTheCallerAndReleasesTheLock) {
  TutlLogger logger;
  ThrowingConsumer throwing;
  RecordingConsumer later;
  // Consumers are called in the order they were registered, so the failing one has to come first
  // for the other to be skipped.
  logger.RegisterConsumer(&throwing, TutlLogLevel::llInfo);
  logger.RegisterConsumer(&later, TutlLogLevel::llInfo);
  EXPECT_THROW(logger.LogText(TutlLogLevel::llInfo, "", "boom"), Exception);
  EXPECT_TRUE(later.entries.empty()) << "later consumers of a failed entry are skipped";

  // A thread that still held the lock might be let in again if the lock is recursive, so another
  // thread has to make this attempt.
  std::thread other([&] { logger.LogText(TutlLogLevel::llInfo, "", "fine"); });
  other.join();  // would hang if the failure had kept the lock
  ASSERT_EQ(later.entries.size(), 1u);
  EXPECT_EQ(later.entries[0].message, "fine");
}

class SelfRemovingConsumer : public IutlLogConsumer {
public:
  void WriteLog(TutlLogger& logger, TutlLogLevel, const std::string&, const std::string&, TDateTime) override {
    ++calls;
    // Changes the consumer list from within a delivery, so the logger must accept this call from
    // the thread it is calling on.
    logger.UnregisterConsumer(this, kAllLogLevels);
  }
  int calls = 0;
};

TEST(Logger, AConsumerMayUnregisterItselfWhileCalled) {
  TutlLogger logger;
  SelfRemovingConsumer leaving;
  RecordingConsumer staying;
  logger.RegisterConsumer(&leaving, TutlLogLevel::llWarning);
  logger.RegisterConsumer(&staying, TutlLogLevel::llWarning);
  logger.LogText(TutlLogLevel::llWarning, "", "a");
  logger.LogText(TutlLogLevel::llWarning, "", "b");
  EXPECT_EQ(leaving.calls, 1);
  // The leaving consumer is removed from in front of this one during the first entry. A walk by
  // index over the shrinking list would step past this one and deliver only "b".
  EXPECT_EQ(staying.entries.size(), 2u);
}

// Reading and writing the count in two steps lets overlapping calls lose one: if two threads both
// read 7, both write 8.
class CountingConsumer : public IutlLogConsumer {
public:
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string&, TDateTime) override {
    // Not atomic on purpose: the logger's lock must serialise the calls.
    int seen = count;
    count = seen + 1;
  }
  int count = 0;
};

TEST(Logger, SerialisesConsumersAcrossThreads) {
  TutlLogger logger;
  CountingConsumer consumer;
  logger.RegisterConsumer(&consumer, TutlLogLevel::llInfo);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) logger.LogText(TutlLogLevel::llInfo, "T", "entry %d", i);
    });
  // The count may be read only after all threads have ended; 4 threads with 500 entries each make
  // 2000.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(consumer.count, 2000);
}

TEST(Logger, GlobalLoggerIsOneInstance) { EXPECT_EQ(&Logger(), &Logger()); }

}  // namespace
}  // namespace tsq
