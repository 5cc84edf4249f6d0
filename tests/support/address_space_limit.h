#pragma once
// Runs a load in a child process whose address space may grow by a fixed amount only, so that a
// test asserts a memory bound as a hard limit: an allocation beyond it fails there as it would
// on a machine without that memory. Meant as the statement of EXPECT_EXIT, with the death test
// style "threadsafe" (the child is a fresh run of the test binary).
#include <cstdint>
#include <functional>
#include <string>

namespace tsq::test {

// Limits the growth of this process's address space from now on (RLIMIT_AS), runs load and ends
// the process: exit code 0 when load raised an exception whose what() is expected, else 1
// (after telling on stderr what happened instead).
[[noreturn]] void ExitWithRefusalWithin(int64_t growthBytes, const std::function<void()>& load,
                                        const std::string& expected);

// The same bound for a load that must succeed: exit code 0 when load returned, else 1 (after
// telling on stderr what it raised).
[[noreturn]] void ExitLoadedWithin(int64_t growthBytes, const std::function<void()>& load);

}  // namespace tsq::test
