#pragma once
// The largest array new of the test program since the last reset. Image buffers are arrays, so a
// reader test can tell what a file made a reader ask for, even where the machine would have given
// it (memory is overcommitted and never touched).
#include <cstddef>

namespace tsq::test {

void ResetLargestArrayAllocation();
size_t LargestArrayAllocation();

}  // namespace tsq::test
