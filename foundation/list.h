#pragma once
// Lists that can search for an element: TutlCustomList with a given equality comparer, TutlList
// with plain equality.
#include <memory>

#include "foundation/comparer.h"
#include "foundation/simple_list.h"

namespace tsq {

template <typename T>
class TutlCustomList : public TutlSimpleList<T> {
public:
  TutlCustomList(IutlEqualityComparerPtr<T> comparer, bool ownsObjects = true)
      : TutlSimpleList<T>(ownsObjects), comparer_(std::move(comparer)) {
    if (!comparer_) throw EArgumentNil("aEqualityComparer");
  }

  // The first index whose element the comparer calls equal, -1 when none.
  int32_t IndexOf(const T& item) const {
    for (int32_t i = 0; i < this->Count(); ++i)
      if (comparer_->EqualityCompare(this->GetItem(i), item)) return i;
    return -1;
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  // Deletes that element (freed when owned) and returns its former index, or -1.
  int32_t Remove(const T& item) {
    int32_t index = IndexOf(item);
    if (index >= 0) this->Delete(index);
    return index;
  }

private:
  IutlEqualityComparerPtr<T> comparer_;
};

template <typename T>
class TutlList : public TutlCustomList<T> {
public:
  explicit TutlList(bool ownsObjects = true)
      : TutlCustomList<T>(std::make_shared<TutlEqualityComparer<T>>(), ownsObjects) {}
};

}  // namespace tsq
