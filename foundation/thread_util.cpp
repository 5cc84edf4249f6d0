/*
 * Identifies threads by their pthread handle and compares it with the one stored by
 * SetMainThreadId, which must run first on the main thread.
 */
#include "foundation/thread_util.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tsq {

namespace {
std::atomic<TThreadID> mainThreadId{0};
}

TThreadID GetCurrentThreadId() noexcept {
  // Guards the cast below against cutting off part of the handle.
  static_assert(sizeof(pthread_t) <= sizeof(TThreadID));
  return static_cast<TThreadID>(pthread_self());
}

void SetMainThreadId() noexcept { mainThreadId.store(GetCurrentThreadId()); }


bool IsMainThread() noexcept { return mainThreadId.load() == GetCurrentThreadId(); }

void SleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace tsq
