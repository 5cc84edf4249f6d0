#pragma once
// A list with the usual operations at any index and at both ends.
#include "foundation/list_base.h"

namespace tsq {

template <typename T>
class TutlSimpleList : public TutlListBase<T> {
  using Base = TutlListBase<T>;

public:
  explicit TutlSimpleList(bool ownsObjects = true) : Base(ownsObjects) {}

  using Base::SetItem;

  // Returns the new element's index (the old count).
  int32_t Add(T item) {
    int32_t index = this->Count();
    this->InsertIntern(index, std::move(item));
    return index;
  }
  void Insert(int32_t index, T item) { this->InsertIntern(index, std::move(item)); }
  // An owning list frees the object.
  void Delete(int32_t index) { this->DeleteIntern(index, true); }
  // Takes the element at index out of the list without freeing it.
  T Extract(int32_t index) { return this->TakeIntern(index); }

  const T& First() const { return this->GetItem(0); }
  const T& Last() const { return this->GetItem(this->Count() - 1); }

  void PushFirst(T item) { this->InsertIntern(0, std::move(item)); }
  void PushLast(T item) { this->InsertIntern(this->Count(), std::move(item)); }

  // With freeItem the element is deleted (freed when owned) and the result is the empty value;
  // without, the element is taken out and returned unfreed. An empty list reports index 0.
  T PopFirst(bool freeItem) { return Pop(0, freeItem); }
  // An empty list reports index -1.
  T PopLast(bool freeItem) { return Pop(this->Count() - 1, freeItem); }

private:
  T Pop(int32_t index, bool freeItem) {
    if (!freeItem) return this->TakeIntern(index);
    this->DeleteIntern(index, true);
    return T{};
  }
};

}  // namespace tsq
