#pragma once
// An owning list of named objects, kept sorted by name without regard to letter case, that
// refuses duplicates. Backs the values and sub-sections of an MCF section.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/mcf_text.h"

namespace tsq {

template <typename T>
class TutlMCFNamedList {
public:
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // The index of name, or -1.
  int32_t IndexOf(std::string_view name) const {
    auto it = LowerBound(name);
    return it != entries_.end() && McfCompareNames(it->first, name) == 0 ? static_cast<int32_t>(it - entries_.begin()) : -1;
  }

  // Inserts at the sorted place and returns the index; -1 (and object dropped) for a duplicate.
  int32_t Add(std::string name, std::unique_ptr<T> object) {
    auto it = LowerBound(name);
    if (it != entries_.end() && McfCompareNames(it->first, name) == 0) return -1;
    it = entries_.emplace(it, std::move(name), std::move(object));
    return static_cast<int32_t>(it - entries_.begin());
  }

  const std::string& Name(int32_t index) const { return entries_[Checked(index)].first; }
  T& Object(int32_t index) const { return *entries_[Checked(index)].second; }

  // Frees the objects from the last to the first.
  void Clear() {
    while (!entries_.empty()) entries_.pop_back();
  }

private:
  using TEntry = std::pair<std::string, std::unique_ptr<T>>;

  typename std::vector<TEntry>::const_iterator LowerBound(std::string_view name) const {
    return std::lower_bound(entries_.begin(), entries_.end(), name,
                            [](const TEntry& entry, std::string_view key) { return McfCompareNames(entry.first, key) < 0; });
  }
  typename std::vector<TEntry>::iterator LowerBound(std::string_view name) {
    return std::lower_bound(entries_.begin(), entries_.end(), name,
                            [](const TEntry& entry, std::string_view key) { return McfCompareNames(entry.first, key) < 0; });
  }
  size_t Checked(int32_t index) const {
    if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
    return static_cast<size_t>(index);
  }

  std::vector<TEntry> entries_;
};

}  // namespace tsq
