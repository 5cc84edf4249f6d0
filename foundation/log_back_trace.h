#pragma once
// Code addresses of the calling thread's stack and their text, for the logger's exception reports.
#include <string>
#include <vector>

namespace tsq {

// The return addresses of the caller's stack, innermost first, without the skip innermost frames
// (this function itself is never listed).
std::vector<void*> CaptureBackTrace(int skip);

// "module(symbol+0x1c) [0x55d0c3a4b1f2]" with the symbol demangled where the module exports one.
std::string BackTraceText(void* address);

}  // namespace tsq
