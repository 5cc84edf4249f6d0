#pragma once
// The two kinds of process-wide GL state the loader keeps: a resolved entry point and a Boolean
// flag. Both are read by every thread that draws and rewritten by every context activation, on
// whichever thread it runs, so each value lives in an atomic and changes in a single store.
#include <atomic>

// The system headers give the GL types and constants, and the prototypes whose types the entry
// points take over. Nothing calls those prototypes: the program links no GL library.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifndef GLX_GLXEXT_PROTOTYPES
#define GLX_GLXEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace tsq::gl {

class TglEntryPointBase {
public:
  constexpr TglEntryPointBase() = default;
  TglEntryPointBase(const TglEntryPointBase&) = delete;
  TglEntryPointBase& operator=(const TglEntryPointBase&) = delete;

  void* Address() const noexcept { return address_.load(std::memory_order_acquire); }
  void SetAddress(void* address) noexcept { address_.store(address, std::memory_order_release); }
  explicit operator bool() const noexcept { return Address() != nullptr; }

private:
  std::atomic<void*> address_{nullptr};
};

template <class Signature>
class TglEntryPoint;

// Called like the function it names: gl::glClear(GL_COLOR_BUFFER_BIT). Calling one that is not
// resolved is a programming error; a context only becomes usable after its entry points are read.
template <class Result, class... Args>
class TglEntryPoint<Result(Args...)> : public TglEntryPointBase {
public:
  using Function = Result (*)(Args...);

  Result operator()(Args... args) const { return reinterpret_cast<Function>(Address())(args...); }
  void Set(Function function) noexcept { SetAddress(reinterpret_cast<void*>(function)); }
};

class TglFlag {
public:
  constexpr TglFlag() = default;
  TglFlag(const TglFlag&) = delete;
  TglFlag& operator=(const TglFlag&) = delete;

  operator bool() const noexcept { return value_.load(std::memory_order_acquire); }
  void Set(bool value) noexcept { value_.store(value, std::memory_order_release); }

private:
  std::atomic<bool> value_{false};
};

}  // namespace tsq::gl
