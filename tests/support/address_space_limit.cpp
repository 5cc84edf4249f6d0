#include "tests/support/address_space_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace tsq::test {

namespace {

// The process's current address space (VmSize), in bytes; 0 when unknown.
int64_t AddressSpaceSize() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;  // in kB
  }
  return 0;
}

}  // namespace

// Limits the growth of the address space from now on, or ends the process when it cannot.
void LimitGrowth(int64_t growthBytes) {
  const int64_t now = AddressSpaceSize();
  const rlimit limit{static_cast<rlim_t>(now + growthBytes), static_cast<rlim_t>(now + growthBytes)};
  if (now == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
    std::fprintf(stderr, "cannot limit the address space\n");
    _exit(1);
  }
}

void ExitWithRefusalWithin(int64_t growthBytes, const std::function<void()>& load, const std::string& expected) {
  LimitGrowth(growthBytes);
  try {
    load();
    std::fprintf(stderr, "the load was not refused\n");
  } catch (const std::exception& e) {
    if (e.what() == expected) _exit(0);
    std::fprintf(stderr, "refused with \"%s\" instead of \"%s\"\n", e.what(), expected.c_str());
  }
  _exit(1);
}

void ExitLoadedWithin(int64_t growthBytes, const std::function<void()>& load) {
  LimitGrowth(growthBytes);
  try {
    load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "not loaded: %s\n", e.what());
    _exit(1);
  }
  _exit(0);
}

}  // namespace tsq::test
