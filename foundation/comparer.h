#pragma once
// Comparer objects for the containers. They are shared between the containers that use them
// (std::shared_ptr), so one comparer can serve several lists or maps.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tsq {

template <typename T>
class IutlEqualityComparer {
public:
  virtual ~IutlEqualityComparer() = default;
  virtual bool EqualityCompare(const T& i1, const T& i2) const = 0;
};

template <typename T>
using IutlEqualityComparerPtr = std::shared_ptr<IutlEqualityComparer<T>>;

// Plain equality: the same object pointer, the same number, equal text.
template <typename T>
class TutlEqualityComparer : public IutlEqualityComparer<T> {
public:
  bool EqualityCompare(const T& i1, const T& i2) const override { return i1 == i2; }
};

// An order: Compare answers -1, 0 or 1 only.
template <typename T>
class IutlComparer {
public:
  virtual ~IutlComparer() = default;
  virtual int Compare(const T& i1, const T& i2) const = 0;
};

template <typename T>
using IutlComparerPtr = std::shared_ptr<IutlComparer<T>>;

// Byte-wise comparison of texts: letter case counts and at the first differing byte the smaller
// unsigned byte sorts first ("B" before "a"); a proper prefix sorts before the longer text.
inline int CompareBytes(std::string_view s1, std::string_view s2) {
  size_t common = s1.size() < s2.size() ? s1.size() : s2.size();
  int c = common ? std::memcmp(s1.data(), s2.data(), common) : 0;
  if (c == 0) c = s1.size() < s2.size() ? -1 : (s1.size() > s2.size() ? 1 : 0);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The natural order of a type: byte order for texts, numeric order for numbers and enumerations.
template <typename T>
class TutlComparer : public IutlComparer<T> {
public:
  int Compare(const T& i1, const T& i2) const override {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
      return CompareBytes(i1, i2);
    else
      return i1 < i2 ? -1 : (i2 < i1 ? 1 : 0);
  }
};

// Orders by a function; its result is reduced to its sign.
template <typename T>
class TutlComparerFunc : public IutlComparer<T> {
public:
  explicit TutlComparerFunc(std::function<int(const T&, const T&)> compare) : compare_(std::move(compare)) {}
  int Compare(const T& i1, const T& i2) const override {
    int c = compare_(i1, i2);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

private:
  std::function<int(const T&, const T&)> compare_;
};

// Equality by a function.
template <typename T>
class TutlEqualityComparerFunc : public IutlEqualityComparer<T> {
public:
  explicit TutlEqualityComparerFunc(std::function<bool(const T&, const T&)> equal) : equal_(std::move(equal)) {}
  bool EqualityCompare(const T& i1, const T& i2) const override { return equal_(i1, i2); }

private:
  std::function<bool(const T&, const T&)> equal_;
};

}  // namespace tsq
