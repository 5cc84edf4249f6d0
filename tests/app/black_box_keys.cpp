#include "black_box_keys.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "program_run.h"

namespace tsq::test {

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 600; ++i) {
    if (condition()) return true;
    ::usleep(100'000);
  }
  return condition();
}

bool Keys(const std::string& window, const std::string& keys) {
  return Xdotool("windowfocus --sync " + window) && Xdotool("key --delay 300 " + keys);
}

bool TypePath(const std::string& window, const std::string& path) {
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    end = end == std::string::npos ? path.size() : end + 1;
    if (!Xdotool("windowfocus --sync " + window) ||
        !Xdotool("type --delay 60 '" + path.substr(start, end - start) + "'"))
      return false;
    ::usleep(300'000);
    start = end;
  }
  return true;
}

TPrivateXServer::TPrivateXServer() {
  // Xvfb picks a free display number and writes it to the pipe once it takes connections.
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) return;
  if (const char* previous = std::getenv("DISPLAY")) previous_ = previous;
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);
}

TPrivateXServer::~TPrivateXServer() {
  if (!display_.empty()) ::setenv("DISPLAY", previous_.c_str(), 1);
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace tsq::test
