#pragma once
// The queue for producer and consumer threads: producers exclude only each other (push lock),
// consumers only each other (pop lock), so pushing and popping never wait for one another. A
// consumer sees an element only after its producer has linked the cell and then counted it.
#include <mutex>

#include "foundation/queue.h"
#include "foundation/spin_lock.h"

namespace tsq {

template <typename T>
class TutlSyncQueue : public TutlQueue<T> {
public:
  explicit TutlSyncQueue(bool ownsObjects = true) : TutlQueue<T>(ownsObjects) {}

  void Push(T item) override {
    std::lock_guard lock(pushLock_);
    this->PushIntern(std::move(item));
  }

  bool Pop(T& item) override {
    std::lock_guard lock(popLock_);
    return this->PopIntern(item);
  }

private:
  TutlSpinLock pushLock_;
  TutlSpinLock popLock_;
};

}  // namespace tsq
