#pragma once
// Base of objects used through interfaces while their owner controls their lifetime: the count of
// interface references is kept (atomically), but reaching zero frees nothing.
#include <atomic>
#include <cstdint>

namespace tsq {

class TutlInterfaceNoRefCount {
public:
  virtual ~TutlInterfaceNoRefCount() = default;

  virtual int32_t _AddRef() { return refCount_.fetch_add(1) + 1; }
  virtual int32_t _Release() { return refCount_.fetch_sub(1) - 1; }
  int32_t RefCount() const { return refCount_.load(); }

private:
  std::atomic<int32_t> refCount_{0};
};

}  // namespace tsq
