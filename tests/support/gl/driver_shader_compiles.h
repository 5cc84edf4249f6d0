#pragma once
// Counts the machine-code compiles of Mesa's software driver (llvmpipe) per thread: the variants
// of shaders, fixed-function drawing included, that it compiles when a draw meets a state it has
// not drawn with before. Such a compile takes milliseconds to tens of milliseconds, so a test can
// see without timing which thread a compile lands on.
//
// The driver reaches LLVM's JIT through the dynamic linker; the test executable exports a
// function of the same name (link it with tsq_driver_shader_compiles) that counts each call and
// hands it on. Under any other driver the count stays 0, so a test asks DriverCompilesCounted
// first.
#include <cstdint>

namespace tsq::test {

// Compiles the driver did on the calling thread so far.
int64_t DriverCompilesOnThisThread();
// Whether any compile at all was counted in this process: the driver is one that compiles.
bool DriverCompilesCounted();

}  // namespace tsq::test
