#pragma once
// An owning list of named objects, kept sorted by name without regard to letter case, that
// refuses duplicates. Backs the values and sub-sections of an MCF section.
//
// A reader adds the names of a text in the order the text has them. Putting each one at its
// sorted place moves every entry behind it, which costs time quadratic in the count when the
// names come out of order (a text of 200,000 sections in reverse order took a minute). So a
// reader appends instead and sorts once it is done; until then a hash of the appended names
// finds duplicates.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/mcf_text.h"

namespace tsq {

template <typename T>
class TutlMCFNamedList {
public:
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // The object of that name, or nullptr; also while names are being appended.
  T* Find(std::string_view name) const {
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    const auto it = std::lower_bound(entries_.begin(), end, name, NameLess());
    if (it != end && McfCompareNames(it->first, name) == 0) return it->second.get();
    if (appended_.empty()) return nullptr;
    const auto appended = appended_.find(FoldedName(name));
    return appended == appended_.end() ? nullptr : appended->second;
  }

  // Inserts at the sorted place and returns the object; nullptr (and object dropped) for a
  // duplicate.
  T* Add(std::string name, std::unique_ptr<T> object) {
    Sort();
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name, NameLess());
    if (it != entries_.end() && McfCompareNames(it->first, name) == 0) return nullptr;
    T* added = entries_.emplace(it, std::move(name), std::move(object))->second.get();
    sortedCount_ = entries_.size();
    return added;
  }

  // Adds behind the others; Sort puts the list in order again, and until then only Find, Count
  // and Append may be used. nullptr (and object dropped) for a duplicate.
  T* Append(std::string name, std::unique_ptr<T> object) {
    if (Find(name)) return nullptr;
    T* added = object.get();
    appended_.emplace(FoldedName(name), added);
    entries_.emplace_back(std::move(name), std::move(object));
    return added;
  }

  // Sorts what was appended into the list.
  void Sort() {
    if (sortedCount_ == entries_.size()) return;
    std::sort(entries_.begin(), entries_.end(),
              [](const TEntry& a, const TEntry& b) { return McfCompareNames(a.first, b.first) < 0; });
    sortedCount_ = entries_.size();
    appended_.clear();
  }

  const std::string& Name(int32_t index) const { return entries_[Checked(index)].first; }
  T& Object(int32_t index) const { return *entries_[Checked(index)].second; }

  // Frees the objects from the last to the first.
  void Clear() {
    appended_.clear();
    while (!entries_.empty()) entries_.pop_back();
    sortedCount_ = 0;
  }

private:
  using TEntry = std::pair<std::string, std::unique_ptr<T>>;

  struct NameLess {
    bool operator()(const TEntry& entry, std::string_view key) const { return McfCompareNames(entry.first, key) < 0; }
  };

  // Names that McfCompareNames finds equal fold to the same text.
  static std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
  }

  size_t Checked(int32_t index) const {
    if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
    return static_cast<size_t>(index);
  }

  std::vector<TEntry> entries_;
  // The entries before this one are in order; those behind it were appended since.
  size_t sortedCount_ = 0;
  std::unordered_map<std::string, T*> appended_;
};

}  // namespace tsq
