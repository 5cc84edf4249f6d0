#pragma once
// A downcast that tests the object's class first: yields the object when it is a T (or descends
// from T), else nullptr and false.

namespace tsq {

template <typename T, typename U>
bool TryCastObject(U* obj, T*& res) {
  res = dynamic_cast<T*>(obj);
  return res != nullptr;
}

}  // namespace tsq
