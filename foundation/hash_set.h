#pragma once
// A sorted set: its elements stay in ascending comparer order with no two equal elements, and are
// found by binary search. Despite the name it does no hashing.
#include <memory>

#include "foundation/comparer.h"
#include "foundation/list_base.h"

namespace tsq {

template <typename T>
class TutlCustomHashSet : public TutlListBase<T> {
public:
  TutlCustomHashSet(IutlComparerPtr<T> comparer, bool ownsObjects = true)
      : TutlListBase<T>(ownsObjects), comparer_(std::move(comparer)) {
    if (!comparer_) throw EArgumentNil("aComparer");
  }

  // False, and nothing changes, when an equal element is present (the item is not freed then).
  bool Add(T item) {
    int32_t insertIndex;
    if (SearchItem(0, this->Count() - 1, item, insertIndex) >= 0) return false;
    this->InsertIntern(insertIndex, std::move(item));
    return true;
  }

  // Deletes the equal element (freed when owned).
  bool Remove(const T& item) {
    int32_t index = IndexOf(item);
    if (index < 0) return false;
    this->DeleteIntern(index, true);
    return true;
  }

  int32_t IndexOf(const T& item) const {
    int32_t insertIndex;
    return SearchItem(0, this->Count() - 1, item, insertIndex);
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  // Binary search between min and max: the index of the equal element, or -1 with insertIndex
  // set to where the item would keep the order.
  int32_t SearchItem(int32_t min, int32_t max, const T& item, int32_t& insertIndex) const {
    while (min <= max) {
      int32_t mid = min + (max - min) / 2;
      int c = comparer_->Compare(item, this->GetItem(mid));
      if (c == 0) return mid;
      if (c < 0)
        max = mid - 1;
      else
        min = mid + 1;
    }
    insertIndex = min;
    return -1;
  }

  const IutlComparerPtr<T>& Comparer() const { return comparer_; }

private:
  IutlComparerPtr<T> comparer_;
};

}  // namespace tsq
