#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/glib_log_check.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {
namespace fs = std::filesystem;
namespace {

constexpr int kPollRounds = 600;
constexpr useconds_t kPollStepUs = 100'000;
constexpr int kSearchAttempts = 5;

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  ::pclose(pipe);
  return output;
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

std::string TProgramRun::SearchWindows(const std::string& title) {
  return Run("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) + " --name '^" + title +
             "$' 2>/dev/null");
}

bool TProgramRun::HasWindow(const std::string& title) {
  // xdotool prints nothing both when no window matches and when a busy X server refused its
  // connection, so an empty answer is asked again before it counts as "no such window".
  for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
    if (!SearchWindows(title).empty()) return true;
    ::usleep(kPollStepUs);
  }
  return false;
}

std::string TProgramRun::WaitForWindow(const std::string& title, int rounds) {
  for (int round = 0; round < rounds && Running(); ++round) {
    std::string ids = SearchWindows(title);
    if (!ids.empty()) return ids.substr(0, ids.find('\n'));
    ::usleep(kPollStepUs);
  }
  return {};
}

int TProgramRun::WaitForExit() {
  for (int round = 0; round < kPollRounds && Running(); ++round) ::usleep(kPollStepUs);
  if (Running()) return -1;
  return WIFEXITED(exitStatus_) ? WEXITSTATUS(exitStatus_) : 128 + WTERMSIG(exitStatus_);
}

std::string TProgramRun::ErrorOutput() const {
  std::ifstream in(errorFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Xdotool(const std::string& arguments) {
  // A busy X server may refuse a connection for a moment; xdotool then fails at once.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (std::system(("xdotool " + arguments).c_str()) == 0) return true;
    ::usleep(kPollStepUs);
  }
  return false;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace tsq::test
