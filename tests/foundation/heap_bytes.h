#pragma once
// The bytes the heap has handed out and not yet taken back, from the sanitizer's allocator when
// one replaces malloc, else from glibc's. Tests compare two readings to find memory a failure
// path keeps.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer run-times export this; g++ ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tsq::test {

inline size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks are mapped on their own and counted apart from the arenas.
  return heap.uordblks + heap.hblkhd;
#endif
}

}  // namespace tsq::test
