#pragma once
// The common base of the lists and the sorted set: an indexed sequence of elements that may own
// the objects it holds. An owning container deletes every object it removes or replaces; a
// non-owning one never does. Every bad index raises EOutOfRange with the range 0 to Count - 1.
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/finalize_object.h"

namespace tsq {

template <typename T>
class TutlListBase {
public:
  // Walks the list by position and reads the element at each step, so a change to the list
  // during a walk changes what the walk sees (no copy is taken).
  class TEnumerator {
  public:
    TEnumerator(const TutlListBase& list, bool reverse)
        : list_(&list), reverse_(reverse), position_(reverse ? list.Count() : -1) {}

    bool MoveNext() {
      if (reverse_) return --position_ >= 0;
      return ++position_ < list_->Count();
    }
    const T& Current() const { return list_->GetItem(position_); }

  private:
    const TutlListBase* list_;
    bool reverse_;
    int32_t position_;
  };

  // The same walk for range-for: the end is reached when the position leaves the list as it is then.
  class TIterator {
  public:
    struct TEnd {};
    TIterator(const TutlListBase& list, int32_t position) : list_(&list), position_(position) {}
    const T& operator*() const { return list_->GetItem(position_); }
    TIterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator!=(TEnd) const { return position_ < list_->Count(); }
    bool operator==(TEnd end) const { return !(*this != end); }

  private:
    const TutlListBase* list_;
    int32_t position_;
  };

  explicit TutlListBase(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  virtual ~TutlListBase() { Clear(); }
  TutlListBase(const TutlListBase&) = delete;
  TutlListBase& operator=(const TutlListBase&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t GetCount() const { return Count(); }
  bool OwnsObjects() const { return ownsObjects_; }

  const T& GetItem(int32_t index) const {
    CheckIndex(index);
    return items_[index];
  }
  const T& operator[](int32_t index) const { return GetItem(index); }

  // Deletes every element, the last first (an owning container frees the objects).
  void Clear() {
    for (int32_t i = Count() - 1; i >= 0; --i) DeleteIntern(i, true);
  }

  TEnumerator GetEnumerator() const { return TEnumerator(*this, false); }
  TEnumerator GetReverseEnumerator() const { return TEnumerator(*this, true); }
  TIterator begin() const { return TIterator(*this, 0); }
  typename TIterator::TEnd end() const { return {}; }

protected:
  // Replaces the element at index; the old one is let go of as a deletion would (an owning
  // container frees it). Storing the object that is already there changes nothing.
  void SetItem(int32_t index, T item) {
    CheckIndex(index);
    T& held = items_[index];
    if (TutlElementTraits<T>::HoldsSameObject(held, item)) return;
    FinalizeObject(held, ownsObjects_);
    held = std::move(item);
  }

  // index 0 to Count; the item is not freed when the insertion fails.
  void InsertIntern(int32_t index, T item) {
    if (index < 0 || index > Count()) throw EOutOfRange(index, 0, Count());
    items_.insert(items_.begin() + index, std::move(item));
  }

  // Removes the element at index; it is freed when freeItem is set and the container owns objects.
  void DeleteIntern(int32_t index, bool freeItem) {
    CheckIndex(index);
    T item = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    FinalizeObject(item, ownsObjects_ && freeItem);
  }

  // Removes the element at index and hands it to the caller, never freeing it.
  T TakeIntern(int32_t index) {
    CheckIndex(index);
    T item = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return item;
  }

  void CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  }

private:
  std::vector<T> items_;
  bool ownsObjects_;
};

}  // namespace tsq
