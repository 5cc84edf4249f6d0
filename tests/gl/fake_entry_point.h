#pragma once
// Swaps one GL entry point for a fake for the life of the object. Only for cases that the real
// driver cannot produce here (an error Mesa never raises, an upload too big to make).
#include "gl/gl_function_pointer.h"

namespace tsq {

template <class Signature>
class TScopedFakeEntryPoint {
public:
  using Function = typename gl::TglEntryPoint<Signature>::Function;

  TScopedFakeEntryPoint(gl::TglEntryPoint<Signature>& entryPoint, Function fake)
      : entryPoint_(entryPoint), saved_(entryPoint.Address()) {
    entryPoint_.Set(fake);
  }
  ~TScopedFakeEntryPoint() { entryPoint_.SetAddress(saved_); }
  TScopedFakeEntryPoint(const TScopedFakeEntryPoint&) = delete;
  // The entry point the fake replaced, for fakes that call through to the driver.
  Function Saved() const { return reinterpret_cast<Function>(saved_); }
  TScopedFakeEntryPoint& operator=(const TScopedFakeEntryPoint&) = delete;

private:
  gl::TglEntryPoint<Signature>& entryPoint_;
  void* saved_;
};

template <class Signature>
TScopedFakeEntryPoint(gl::TglEntryPoint<Signature>&, typename gl::TglEntryPoint<Signature>::Function)
    -> TScopedFakeEntryPoint<Signature>;

// Sets a process-wide flag for the life of the object.
class TScopedFlag {
public:
  TScopedFlag(gl::TglFlag& flag, bool value) : flag_(flag), saved_(flag) { flag_.Set(value); }
  ~TScopedFlag() { flag_.Set(saved_); }
  TScopedFlag(const TScopedFlag&) = delete;
  TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
  gl::TglFlag& flag_;
  bool saved_;
};

}  // namespace tsq
