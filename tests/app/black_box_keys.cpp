#include "black_box_keys.h"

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

}  // namespace tsq::test
