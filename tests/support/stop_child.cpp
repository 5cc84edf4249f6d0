/*
 * Ends a child process with SIGTERM, or SIGKILL once the bound has passed, and reaps it, so that
 * no zombie stays behind.
 */
#include "tests/support/stop_child.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace tsq::test {
namespace {

// Whether the child has ended (and been reaped) or is no child of ours any more.
bool Reaped(pid_t pid) {
  const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
  // An interrupted call says nothing about the child, so it is asked again; another error, such as
  // ECHILD, leaves nothing to wait for.
  return result == pid || (result < 0 && errno != EINTR);
}

}  // namespace

void StopChild(pid_t& pid, const char* what, std::chrono::milliseconds bound) {
  // kill would take 0 or -1 as a whole group of processes.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool ended = Reaped(pid);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ended = Reaped(pid);
  }
  if (!ended) {
    std::fprintf(stderr, "%s (pid %d) still ran %lld ms after SIGTERM; killed it\n", what, int(pid),
                 static_cast<long long>(bound.count()));
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // Makes a second call with the same variable do nothing.
  pid = -1;
}

}  // namespace tsq::test
