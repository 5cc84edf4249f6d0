#pragma once
// What a shell command prints on its standard output (add " 2>&1" to the command for its errors
// too); empty when the command cannot be started.
#include <cstdio>
#include <string>

namespace tsq::test {

inline std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

}  // namespace tsq::test
