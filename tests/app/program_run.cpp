#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/glib_log_check.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "window_close.h"

namespace tsq::test {
namespace fs = std::filesystem;
namespace {

constexpr useconds_t kPollStepUs = 100'000;
// The program's rest is looked for more often: it may last only until its next timer.
constexpr useconds_t kRestStepUs = 1'000;
// A node window shows its loading animation on a timer of this interval while its item is
// updated or waits for a source.
constexpr unsigned long kAnimationIntervalMs = 10;

// Whether the thread waits in poll(2) with a timeout other than zero. The kernel shows the
// system call a thread is blocked in as its number and arguments; GLib calls poll with a zero
// timeout while a source is ready, and otherwise with -1 or the time until its next timer.
bool BlockedInPoll(pid_t thread, unsigned long leastTimeoutMs = 1) {
  std::ifstream in("/proc/" + std::to_string(thread) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  if (!(in >> number >> fds >> count >> timeout)) return false;
  // The timeout is an int: -1, no timeout, shows as 0xffffffff.
  return number == SYS_poll && (std::stoul(timeout, nullptr, 16) & 0xffffffffUL) >= leastTimeoutMs;
}

// Whether the process's first thread, its GUI thread, is stopped by a signal.
bool Stopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'T';
}

}  // namespace

TProgramCopy::TProgramCopy(TArchiveKind archive) {
  folder_ = MakeTempFolder("tsq-app");
  if (folder_.empty()) throw std::runtime_error("mkdtemp failed");
  fs::path built = fs::path(TSQ_BINARY_DIR) / "bin";
  fs::copy_file(built / "tessolit", Executable());
  fs::path archiveFile = folder_ / "tsq.data";
  switch (archive) {
    case TArchiveKind::kNone: break;
    case TArchiveKind::kReal: fs::copy_file(built / "tsq.data", archiveFile); break;
    case TArchiveKind::kDirectory: fs::create_directory(archiveFile); break;
    case TArchiveKind::kGarbage: std::ofstream(archiveFile) << std::string(3000, 'x'); break;
  }
}

TProgramCopy::~TProgramCopy() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

TProgramRun::TProgramRun(const fs::path& executable, const fs::path& workingDirectory)
    : errorFile_(executable.parent_path() / "stderr.txt") {
  pid_ = ::fork();
  if (pid_ == 0) {
    int error = ::open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (error >= 0) ::dup2(error, STDERR_FILENO);
    if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

TProgramRun::~TProgramRun() {
  if (Running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string warnings = GlibWarningsIn(ErrorOutput());
  EXPECT_TRUE(warnings.empty()) << "the program printed:\n" << warnings;
}

bool TProgramRun::Running() {
  if (pid_ <= 0 || exitStatus_ != -1) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  exitStatus_ = status;
  return false;
}

std::string TProgramRun::SearchWindows(const std::string& title) { return VisibleWindowsOf(pid_, title); }

bool TProgramRun::HasWindow(const std::string& title) { return !SearchWindows(title).empty(); }

std::string TProgramRun::WaitForWindow(const std::string& title) {
  std::string ids;
  PollUntil([&] { return !Running() || !(ids = SearchWindows(title)).empty(); }, [] { ::usleep(kPollStepUs); });
  return ids.substr(0, ids.find('\n'));
}

bool TProgramRun::WaitUntilIdle() {
  // The GUI thread is the process's first thread: its id is the process id.
  bool idle = false;
  PollUntil([&] { return !Running() || (idle = BlockedInPoll(pid_)); }, [] { ::usleep(kRestStepUs); });
  return idle;
}

bool TProgramRun::WaitUntilComputed() {
  bool computed = false;
  PollUntil([&] { return !Running() || (computed = BlockedInPoll(pid_, kAnimationIntervalMs + 1)); },
            [] { ::usleep(kRestStepUs); });
  return computed;
}

int TProgramRun::WaitForExit() {
  PollUntil([&] { return !Running(); }, [] { ::usleep(kPollStepUs); });
  if (Running()) return -1;
  return WIFEXITED(exitStatus_) ? WEXITSTATUS(exitStatus_) : 128 + WTERMSIG(exitStatus_);
}

void TProgramRun::Suspend() {
  if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) return;
  // The signal stops the threads a moment later; the GUI thread's state says when it has.
  PollUntil([&] { return !Running() || Stopped(pid_); }, [] { ::usleep(kRestStepUs); });
}

void TProgramRun::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

std::string TProgramRun::ErrorOutput() const {
  std::ifstream in(errorFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Xdotool(const std::string& arguments) {
  const int status = std::system(("xdotool " + arguments).c_str());
  if (status != 0) ADD_FAILURE() << "xdotool " << arguments << " failed with status " << status;
  return status == 0;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace tsq::test
