// The run-time layer: streams, events, thread ids and time text.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "foundation/date_time.h"
#include "foundation/event.h"
#include "foundation/exception.h"
#include "foundation/stream.h"
#include "foundation/thread_util.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// Writes, seeks, overwrites, grows and shrinks any stream the same way.
void ExerciseStream(TStream& stream) {
  // Needs an empty stream at position 0, and leaves it holding "hello" with the position at 5; the
  // callers check that content.
  stream.WriteBuffer("hello world", 11);
  EXPECT_EQ(stream.Position(), 11);
  EXPECT_EQ(stream.Size(), 11);
  // Five back from the end at 11 is 6, the start of "world". The six bytes written there replace
  // five and add one, hence the size of 12.
  EXPECT_EQ(stream.Seek(-5, TSeekOrigin::soEnd), 6);
  stream.WriteBuffer("WORLD!", 6);
  EXPECT_EQ(stream.Size(), 12);
  stream.SetPosition(0);
  char buffer[16] = {};
  EXPECT_EQ(stream.Read(buffer, 100), 12) << "a read stops at the end";
  EXPECT_EQ(std::string(buffer, 12), "hello WORLD!");
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  EXPECT_EQ(stream.Seek(-6, TSeekOrigin::soCurrent), 6);
  // Position 6 of 12 leaves six bytes. Read would return the shorter count, whereas ReadBuffer
  // must deliver everything asked for or throw.
  EXPECT_THROW(stream.ReadBuffer(buffer, 7), EReadError) << "one byte short";
  stream.SetSize(5);
  EXPECT_EQ(stream.Size(), 5);
  // Shrinking must not leave the position behind the new end. Where exactly it lands is left open,
  // which is why the next step sets it.
  EXPECT_LE(stream.Position(), 5);
  stream.SetPosition(0);
  stream.ReadBuffer(buffer, 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
}

TEST(MemoryStream, ReadsWritesSeeksAndResizes) {
  TMemoryStream stream;
  ExerciseStream(stream);
  EXPECT_EQ(stream.ToString(), "hello");
  // The position is 5 after the exercise, so the target would be -95; it is held at 0.
  EXPECT_EQ(stream.Seek(-100, TSeekOrigin::soCurrent), 0) << "no position before the start";
  // Growing from 5 to 8 bytes fills the new ones with zeros.
  stream.SetSize(8);
  EXPECT_EQ(stream.ToString(), std::string("hello\0\0\0", 8));
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(MemoryStream, CopyFromWithCountZeroCopiesAllFromTheStart) {
  TMemoryStream source, target;
  source.WriteBuffer("abcdef", 6);
  source.SetPosition(4);
  // Count 0 ignores the source's position: all 6 bytes are copied, not just the 2 behind position
  // 4. A count above zero copies from the current position, as the next copy shows with "bc".
  EXPECT_EQ(target.CopyFrom(source, 0), 6);
  EXPECT_EQ(target.ToString(), "abcdef");
  source.SetPosition(1);
  EXPECT_EQ(target.CopyFrom(source, 2), 2);
  EXPECT_EQ(target.ToString(), "abcdefbc");
  // The source stands at 3 with three bytes left, so a request for 10 cannot be met in full.
  EXPECT_THROW(target.CopyFrom(source, 10), EReadError);
}

TEST(FileStream, ReadsWritesSeeksAndResizes) {
  TempDir dir;
  std::string name = dir.File("f.bin");
  {
    // The mode has no bits for group or others, so a usual umask takes nothing from it and the
    // check below can expect exactly 0600.
    TFileStream stream(name, fmCreate, 0600);
    ExerciseStream(stream);
    EXPECT_TRUE(stream.Flush());
    EXPECT_EQ(stream.FileName(), name);
  }
  EXPECT_EQ(ReadWholeFile(name), "hello");
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  TFileStream reading(name, fmOpenRead);
  EXPECT_EQ(reading.Size(), 5);
  // Write reports a failure through its count, WriteBuffer turns the same failure into an
  // exception.
  EXPECT_EQ(reading.Write("x", 1), 0) << "a read-only stream writes nothing";
  EXPECT_THROW(reading.WriteBuffer("x", 1), EWriteError);

  TFileStream creating(name, fmCreate);
  EXPECT_EQ(creating.Size(), 0) << "fmCreate empties an existing file";
}

TEST(FileStream, ReportsOpenAndCreateFailures) {
  TempDir dir;
  std::string missing = dir.File("missing.txt");
  std::filesystem::create_directories(dir.File("folder"));
  std::string target = dir.File("target.txt");
  WriteWholeFile(target, "keep");
  std::string link = dir.File("link.txt");
  std::filesystem::create_symlink(target, link);

  EXPECT_THROW(TFileStream(missing, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir.File("folder"), fmOpenRead), EFOpenError) << "a directory is no file";
  EXPECT_THROW(TFileStream(dir.File("no/such/dir/x"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir.File("folder"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(link, fmCreate | fmNoFollow), EFCreateError);
  EXPECT_THROW(TFileStream(link, fmOpenReadWrite | fmNoFollow), EFOpenError);
  // Neither refused open may have touched the file behind the link; a create that followed it
  // would have emptied the file.
  EXPECT_EQ(ReadWholeFile(target), "keep");
  EXPECT_NO_THROW(TFileStream(link, fmOpenRead)) << "without fmNoFollow a link is followed";
  try {
    TFileStream stream(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
  }
}

// A full disk, a file grown past the process's file size limit and a stream open for reading
// only: each write failure says what the system said.
TEST(FileStream, WriteFailuresSayTheSystemsReason) {
  TempDir dir;
  const std::string limited = dir.File("limited.bin");
  WriteWholeFile(limited, "read only");
  const struct {
    const char* what;
    // Opening is put off until the loop runs, so that each stream is made under the lowered limit
    // and closed again before the next one.
    std::function<std::unique_ptr<TFileStream>()> open;
    const char* reason;
  } cases[] = {
      {"full disk", [] { return std::make_unique<TFileStream>("/dev/full", fmOpenWrite); }, "No space left on device"},
      {"file size limit", [&] { return std::make_unique<TFileStream>(dir.File("big.bin"), fmCreate); }, "File too large"},
      {"opened for reading", [&] { return std::make_unique<TFileStream>(limited, fmOpenRead); }, "Bad file descriptor"},
  };
  // Beyond the limit a write fails with EFBIG, as long as SIGXFSZ does not end the process.
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = previous;
  // Only the soft limit is lowered; with the hard limit unchanged the process may raise it again
  // afterwards.
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Twice the limit of 4096: the system accepts the first half, and the attempt to write the rest
  // fails. The file of 4096 bytes checked at the end shows that partial write.
  const std::string block(8192, 'x');
  for (const auto& c : cases) {
    auto stream = c.open();
    try {
      stream->WriteBuffer(block.data(), static_cast<int64_t>(block.size()));
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), std::string("Stream write error: ") + c.reason) << c.what;
    }
  }
  // The limit and the signal handler belong to the whole process, so both are put back before
  // other tests write files.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(std::filesystem::file_size(dir.File("big.bin")), 4096u) << "written up to the limit";
}

TEST(Event, TimesOutUntilAnotherThreadSetsIt) {
  TEvent event;
  EXPECT_EQ(event.WaitFor(20), TWaitResult::wrTimeout);
  EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
  std::thread setter([&] { event.SetEvent(); });
  // The long limit is only a guard against a hang; the wait ends as soon as the other thread sets
  // the event.
  EXPECT_EQ(event.WaitFor(60000), TWaitResult::wrSignaled);
  setter.join();
  EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled) << "manual reset: it stays set";
  EXPECT_EQ(event.WaitFor(INFINITE), TWaitResult::wrSignaled);
  event.ResetEvent();
  EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(event.WaitFor(1), TWaitResult::wrTimeout);
  EXPECT_TRUE(TEvent(true).IsSet());
}

TEST(Event, ReleasesEveryWaiter) {
  TEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (event.WaitFor(INFINITE) == TWaitResult::wrSignaled) ++released;
    });
  // Some threads may not be waiting yet at this moment. They get through all the same, because the
  // event stays set until it is reset.
  event.SetEvent();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(released, 3);
}

TEST(ThreadUtil, ThreadIdsAreNonZeroAndDistinct) {
  TThreadID mine = GetCurrentThreadId();
  TThreadID other = 0;
  // Joined at once, so the id is written before it is read. The main thread is alive throughout,
  // so its id cannot be handed to the new thread.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(other, 0u);
  EXPECT_NE(mine, other);
}

TDateTime TimeOfDay(int day, int hours, int minutes, int seconds, int millis) {
  // Whole days plus the time as a fraction of a day's 86400000 milliseconds: 13:05:09.045 is
  // 47109045 ms, about 0.545244 of a day.
  return day + (((hours * 60 + minutes) * 60 + seconds) * 1000.0 + millis) / 86400000.0;
}

TEST(DateTime, TimeTextShowsHoursToMilliseconds) {
  // A day number such as 45000 takes up part of the double's precision, so the fraction is seldom
  // exact; cutting it off instead of rounding could show a millisecond too few.
  const std::pair<TDateTime, const char*> cases[] = {
      {TimeOfDay(45000, 13, 5, 9, 45), "13:05:09.045"},
      {TimeOfDay(45000, 0, 0, 0, 0), "00:00:00.000"},
      {TimeOfDay(45000, 23, 59, 59, 999), "23:59:59.999"},
      {TimeOfDay(0, 9, 0, 0, 1), "09:00:00.001"},
      {TimeOfDay(45000, 12, 0, 0, 0), "12:00:00.000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TimeText(value), text);
}

TEST(DateTime, UnixTimesCountDaysFrom1899) {
  // 25569 is the number of days from 30 December 1899, day 0 of this count, to the start of Unix
  // time.
  EXPECT_DOUBLE_EQ(UnixToDateTime(0, 0, false), 25569.0);
  // The full day of 86400 seconds drops out of the time text. What remains is 1 hour, 2 minutes
  // and 3 seconds, and 4000000 nanoseconds give the 4 milliseconds.
  EXPECT_EQ(TimeText(UnixToDateTime(86400 + 3600 + 120 + 3, 4000000, false)), "01:02:03.004");
  TDateTime now = Now();
  // The day taken off leaves room for a time zone offset between the two values.
  EXPECT_GT(now, UnixToDateTime(1700000000, 0, false) - 1) << "Now is a present-day date";
}

}  // namespace
}  // namespace tsq
