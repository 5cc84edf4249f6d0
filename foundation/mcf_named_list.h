#pragma once
// An owning list of named objects, kept sorted by name without regard to letter case, that
// refuses duplicates. Backs the values and sub-sections of an MCF section.
//
// A reader adds the names of a text in the order the text has them. Putting each one at its
// sorted place moves every entry behind it, which costs time quadratic in the count when the
// names come out of order (a text of 200,000 sections in reverse order took a minute). So names
// are appended: names that come in order (as the program writes them) simply stay sorted; the
// first one out of order starts an unsorted tail, which a hash of its entries finds by name.
// Only listing by index needs the sorted order, so the list is sorted when it is first listed:
// a text read to be looked up by name (an item's settings) costs the same in any order, and
// sorting a shuffled list of 100,000 names was five times the rest of its reading.
//
// A text of a million empty sections must not cost thirty times its size, so an entry is
// small: the names of a list lie back to back in one text, an entry holds the object and where
// its name lies, and the hash is a table of entry numbers.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/mcf_exception.h"
#include "foundation/mcf_text.h"

namespace tsq {

template <typename T>
class TutlMCFNamedList {
public:
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // The object of that name, or nullptr; also while names are being appended.
  T* Find(std::string_view name) const {
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    // Names read in order are each behind the last one: no search needed to miss them.
    if (sortedCount_ > 0 && McfCompareNames(NameOf(entries_[sortedCount_ - 1]), name) >= 0) {
      const auto it = std::lower_bound(entries_.begin(), end, name, NameLess{this});
      if (it != end && McfCompareNames(NameOf(*it), name) == 0) return it->object.get();
    }
    return sortedCount_ == entries_.size() ? nullptr : FindAppended(name);
  }

  // Adds the object under name and returns it; nullptr (and object dropped) for a duplicate.
  T* Add(std::string_view name, std::unique_ptr<T> object) {
    if (Find(name)) return nullptr;
    return AddAbsent(name, std::move(object));
  }

  // Add for a name the caller has just found absent.
  T* AddAbsent(std::string_view name, std::unique_ptr<T> object) {
    const bool inOrder = sortedCount_ == entries_.size() &&
                         (entries_.empty() || McfCompareNames(NameOf(entries_.back()), name) < 0);
    T* added = object.get();
    entries_.push_back(StoreEntry(name, std::move(object)));
    if (inOrder) sortedCount_ = entries_.size();
    else IndexAppended(entries_.size() - 1);
    return added;
  }

  // Sorts what was appended into the list; listing does when it must.
  void Sort() const {
    if (sortedCount_ == entries_.size()) return;
    std::sort(entries_.begin(), entries_.end(),
              [this](const TEntry& a, const TEntry& b) { return McfCompareNames(NameOf(a), NameOf(b)) < 0; });
    sortedCount_ = entries_.size();
    std::vector<uint64_t>().swap(appendedSlots_);
  }

  // The index counts in name order.
  std::string_view Name(int32_t index) const {
    Sort();
    return NameOf(entries_[Checked(index)]);
  }
  T& Object(int32_t index) const {
    Sort();
    return *entries_[Checked(index)].object;
  }

  // Frees the objects from the last to the first.
  void Clear() {
    std::vector<uint64_t>().swap(appendedSlots_);
    while (!entries_.empty()) entries_.pop_back();
    names_.clear();
    sortedCount_ = 0;
  }

private:
  struct TEntry {
    std::unique_ptr<T> object;
    uint32_t nameOffset;
    uint32_t nameLength;
  };

  struct NameLess {
    const TutlMCFNamedList* list;
    bool operator()(const TEntry& entry, std::string_view key) const {
      return McfCompareNames(list->NameOf(entry), key) < 0;
    }
  };

  std::string_view NameOf(const TEntry& entry) const {
    return std::string_view(names_).substr(entry.nameOffset, entry.nameLength);
  }

  TEntry StoreEntry(std::string_view name, std::unique_ptr<T> object) {
    if (names_.size() + name.size() > std::numeric_limits<uint32_t>::max())
      throw EConfigException("the names of one section exceed 4 GiB");
    TEntry entry{std::move(object), static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size())};
    names_.append(name);
    return entry;
  }

  // Names that McfCompareNames finds equal hash alike (FNV-1a over the lower-cased bytes).
  static size_t HashName(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
      const auto u = static_cast<unsigned char>(c);
      hash = (hash ^ (u >= 'A' && u <= 'Z' ? u + 32u : u)) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
  }

  // The appended entries by open addressing: a slot holds an entry's index + 1 (0 when free) and,
  // above it, the upper half of its name's hash, which also picks the first slot to try. A probe compares the hashes first, and a rehash
  // places the slots again from them: neither reads the entries' names, which lie all over memory
  // when the names come out of order.
  static uint64_t Slot(size_t index, size_t hash) {
    return static_cast<uint64_t>(hash >> 32) << 32 | static_cast<uint32_t>(index + 1);
  }
  static size_t IndexOf(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }
  static bool SameHash(uint64_t slot, size_t hash) { return slot >> 32 == static_cast<uint64_t>(hash >> 32); }

  T* FindAppended(std::string_view name) const {
    if (appendedSlots_.empty()) return nullptr;
    const size_t mask = appendedSlots_.size() - 1;
    const size_t hash = HashName(name);
    for (size_t slot = (hash >> 32) & mask; appendedSlots_[slot] != 0; slot = (slot + 1) & mask) {
      if (!SameHash(appendedSlots_[slot], hash)) continue;
      const TEntry& entry = entries_[IndexOf(appendedSlots_[slot])];
      if (McfCompareNames(NameOf(entry), name) == 0) return entry.object.get();
    }
    return nullptr;
  }

  void IndexAppended(size_t index) {
    const size_t appended = entries_.size() - sortedCount_;
    if (appended * 2 > appendedSlots_.size()) {
      std::vector<uint64_t> old(std::max<size_t>(16, appendedSlots_.size() * 2), 0);
      old.swap(appendedSlots_);
      for (uint64_t slot : old)
        if (slot != 0) PlaceSlot(slot);
    }
    PlaceSlot(Slot(index, HashName(NameOf(entries_[index]))));
  }

  void PlaceSlot(uint64_t slotValue) {
    const size_t mask = appendedSlots_.size() - 1;
    size_t slot = (slotValue >> 32) & mask;
    while (appendedSlots_[slot] != 0) slot = (slot + 1) & mask;
    appendedSlots_[slot] = slotValue;
  }

  size_t Checked(int32_t index) const {
    if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
    return static_cast<size_t>(index);
  }

  // Listing sorts in place, also through const access: a list is not for threads to share.
  mutable std::vector<TEntry> entries_;
  std::string names_;
  // The entries before this one are in order; those behind it were appended since.
  mutable size_t sortedCount_ = 0;
  mutable std::vector<uint64_t> appendedSlots_;
};

}  // namespace tsq
