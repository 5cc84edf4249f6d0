#pragma once
// A first-in first-out queue kept as a singly linked list behind a sentinel cell. The two ends
// never touch the same cell field: Push works at the tail only, Pop at the head only, and the
// count is changed atomically after a cell is linked. That is what lets TutlSyncQueue give each
// end a lock of its own.
#include <atomic>
#include <cstdint>
#include <utility>

#include "foundation/finalize_object.h"

namespace tsq {

template <typename T>
class TutlQueue {
public:
  explicit TutlQueue(bool ownsObjects = true) : ownsObjects_(ownsObjects) { head_ = tail_ = new TCell(); }

  // Frees the objects still queued when owning.
  virtual ~TutlQueue() {
    ClearIntern();
    delete head_;
  }
  TutlQueue(const TutlQueue&) = delete;
  TutlQueue& operator=(const TutlQueue&) = delete;

  virtual void Push(T item) { PushIntern(std::move(item)); }
  // False, with item set to the empty value, when the queue is empty; never raises.
  virtual bool Pop(T& item) { return PopIntern(item); }

  int32_t Count() const { return count_.load(); }
  int32_t GetCount() const { return Count(); }
  bool OwnsObjects() const { return ownsObjects_; }

  // Pops until empty; an owning queue frees what it pops.
  void Clear() {
    T item;
    while (Pop(item)) FinalizeObject(item, ownsObjects_);
  }

protected:
  void PushIntern(T item) {
    auto* cell = new TCell{std::move(item), nullptr};
    tail_->next_ = cell;
    tail_ = cell;
    count_.fetch_add(1);
  }

  bool PopIntern(T& item) {
    item = T{};
    if (count_.load() <= 0) return false;
    TCell* oldHead = head_;
    head_ = oldHead->next_;  // the first element's cell becomes the sentinel
    item = std::move(head_->value_);
    count_.fetch_sub(1);
    delete oldHead;
    return true;
  }

private:
  struct TCell {
    T value_{};
    TCell* next_ = nullptr;
  };

  // The destructor must not dispatch to an override of Pop: the derived part is gone by then.
  void ClearIntern() {
    T item;
    while (PopIntern(item)) FinalizeObject(item, ownsObjects_);
  }

  TCell* head_;  // the sentinel; touched by Pop only
  TCell* tail_;  // the last cell; touched by Push only
  std::atomic<int32_t> count_{0};
  bool ownsObjects_;
};

}  // namespace tsq
