/*
 * Collects return addresses as bare pointers and turns one into text only on request, demangling
 * its C++ name where there is one.
 */
#include "foundation/log_back_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace tsq {

namespace {

constexpr int kMaxFrames = 64;

// "module(_ZN3tsq3FooEv+0x1c) [0x...]" becomes "module(tsq::Foo()+0x1c) [0x...]".
std::string DemangleSymbolText(const std::string& text) {
  size_t open = text.find('(');
  // Searching from the parenthesis passes over a plus in the module path, as in
  // "libstdc++.so(f+0x1c)"; "module(+0x1c)" has no name and is returned unchanged.
  size_t plus = text.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
  std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !demangled) return text;
  return text.substr(0, open + 1) + demangled.get() + text.substr(plus);
}

}  // namespace

// Inlined, this function would have no frame 0 of its own, and the skip would drop a caller's
// frame.
__attribute__((noinline)) std::vector<void*> CaptureBackTrace(int skip) {
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  int first = 1 + (skip > 0 ? skip : 0);  // frame 0 is this function
  if (first >= count) return {};
  return std::vector<void*>(frames + first, frames + count);
}

std::string BackTraceText(void* address) {
  void* frames[1] = {address};
  // One allocation holds the array and its strings, so the text is copied before it is freed.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, 1), &std::free);
  if (!symbols) return "??";
  return DemangleSymbolText(symbols.get()[0]);
}

}  // namespace tsq
