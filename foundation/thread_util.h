#pragma once
// Thread identity and small thread helpers of the run-time layer.
#include <cstdint>

namespace tsq {

using TThreadID = std::uint64_t;

// The calling thread's full id; never 0, so 0 can mark "no thread".
TThreadID GetCurrentThreadId() noexcept;

// Marks the calling thread as the GUI thread (start-up and GUI tests call it once).
void SetMainThreadId() noexcept;
bool IsMainThread() noexcept;

void SleepMs(uint32_t milliseconds);

}  // namespace tsq
