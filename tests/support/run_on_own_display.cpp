// Runs a test on an X server of its own, with a window manager when asked, in a home folder of
// its own, and takes both down afterwards:
//
//   tsq_run_on_own_display [--window-manager] TEST [ARGUMENTS...]
//
// CTest starts every display test of the toolkit, the forms and the whole program through it, so
// that no window, grab or keystroke of one test reaches another, and the program meets a window
// manager as it does on a user's desktop. Listing a GoogleTest binary's tests needs no display.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/own_display.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

volatile sig_atomic_t testPid = 0;

// A stop request (CTest's timeout, Ctrl+C) goes on to the test; the display goes after it.
void ForwardSignal(int signal) {
  if (testPid > 0) ::kill(testPid, signal);
}

bool ListsTests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return true;
  return false;
}

// A home of the test's own, with the data folder that GTK's list of recently used files lives
// in, so that nothing a test does lands in the home of whoever runs the tests.
fs::path MakeHome() {
  const fs::path home = tsq::test::MakeTempFolder("tsq-home");
  if (home.empty()) return {};
  std::error_code ignored;
  fs::create_directories(home / ".local/share", ignored);
  ::setenv("HOME", home.c_str(), 1);
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    ::unsetenv(variable);
  return home;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

int RunTest(char** command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(command[0], command);
    std::perror(command[0]);
    ::_exit(127);
  }
  if (pid < 0) return 1;
  testPid = pid;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  testPid = 0;
  return ExitCodeOf(status);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  auto manager = tsq::test::TDesktopManager::kNone;
  if (argc > 1 && std::strcmp(argv[1], "--window-manager") == 0) {
    manager = tsq::test::TDesktopManager::kOpenbox;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--window-manager] TEST [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  if (ListsTests(argc, argv)) {
    ::execvp(argv[first], argv + first);
    std::perror(argv[first]);
    return 127;
  }
  for (int stop : {SIGTERM, SIGINT, SIGHUP}) ::signal(stop, &ForwardSignal);

  const fs::path home = MakeHome();
  int result = 1;
  {
    tsq::test::TOwnDisplay display(manager);
    if (display.Running()) {
      ::setenv("TSQ_OWN_DISPLAY", display.Name().c_str(), 1);
      result = RunTest(argv + first);
    } else {
      std::fprintf(stderr, "no display of the test's own: %s\n", display.Failure().c_str());
    }
  }
  std::error_code ignored;
  if (!home.empty()) fs::remove_all(home, ignored);
  return result;
}
