// Replaces the program's array new and delete with malloc and free, noting the largest request.
#include "array_allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> gLargest{0};
}  // namespace

namespace tsq::test {

void ResetLargestArrayAllocation() { gLargest = 0; }
size_t LargestArrayAllocation() { return gLargest; }

}  // namespace tsq::test

void* operator new[](std::size_t size) {
  size_t seen = gLargest.load();
  while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
