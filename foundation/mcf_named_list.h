#pragma once
// An owning list of named objects, kept sorted by name without regard to letter case, that
// refuses duplicates. Backs the values and sub-sections of an MCF section.
//
// A reader adds the names of a text in the order the text has them. Putting each one at its
// sorted place moves every entry behind it, which costs time quadratic in the count when the
// names come out of order (a text of 200,000 sections in reverse order took a minute). So names
// are appended: names that come in order (as the program writes them) simply stay sorted, and
// names that then come in reverse order form a run of their own, found as the first is; the
// first name that fits neither starts an unsorted tail, which a filter and a hash of its
// entries find by name.
// Only listing by index needs the sorted order, so the list is sorted when it is first listed:
// a text read to be looked up by name (an item's settings) costs the same in any order, and
// sorting a shuffled list of 100,000 names was five times the rest of its reading.
//
// A text of a million empty sections must not cost thirty times its size, so an entry is
// small: the names of a list lie back to back in one text, an entry holds the object and where
// its name lies, and the hash is a table of entry numbers with a few bytes a name beside it.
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
    if (T* found = FindInRun(0, sortedCount_, name, false)) return found;
    if (T* found = FindInRun(sortedCount_, DescendingEnd(), name, true)) return found;
    return DescendingEnd() == entries_.size() ? nullptr : FindAppended(name);
  }

  // Adds the object under name and returns it; nullptr (and object dropped) for a duplicate.
  T* Add(std::string_view name, std::unique_ptr<T> object) {
    if (Find(name)) return nullptr;
    return AddAbsent(name, std::move(object));
  }

  // Add for a name the caller has just found absent.
  T* AddAbsent(std::string_view name, std::unique_ptr<T> object) {
    const bool onlyRuns = DescendingEnd() == entries_.size();
    const bool ascending = onlyRuns && descendingCount_ == 0 &&
                           (entries_.empty() || McfCompareNames(NameOf(entries_.back()), name) < 0);
    const bool descending = onlyRuns && !ascending &&
                            (descendingCount_ == 0 || McfCompareNames(NameOf(entries_.back()), name) > 0);
    T* added = object.get();
    entries_.push_back(StoreEntry(name, std::move(object)));
    if (ascending) ++sortedCount_;
    else if (descending) ++descendingCount_;
    else IndexAppended(entries_.size() - 1);
    return added;
  }

  // Sorts what was appended into the list; listing does when it must. The names in reverse order
  // need only be turned round, and the others sorted, before the three parts are merged.
  void Sort() const {
    if (sortedCount_ == entries_.size()) return;
    const auto less = [this](const TEntry& a, const TEntry& b) { return McfCompareNames(NameOf(a), NameOf(b)) < 0; };
    const auto runs = entries_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    const auto appended = entries_.begin() + static_cast<std::ptrdiff_t>(DescendingEnd());
    std::reverse(runs, appended);
    std::sort(appended, entries_.end(), less);
    std::inplace_merge(entries_.begin(), runs, appended, less);
    std::inplace_merge(entries_.begin(), appended, entries_.end(), less);
    sortedCount_ = entries_.size();
    descendingCount_ = 0;
    ForgetAppended();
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
    ForgetAppended();
    while (!entries_.empty()) entries_.pop_back();
    names_.clear();
    sortedCount_ = 0;
    descendingCount_ = 0;
  }

private:
  struct TEntry {
    std::unique_ptr<T> object;
    uint32_t nameOffset;
    uint32_t nameLength;
  };

  // The entries from first to end are in order, or in reverse order: a name past either end of
  // them is not among them, with no search (names read in order, or in reverse, each are).
  T* FindInRun(size_t first, size_t end, std::string_view name, bool reversed) const {
    if (first == end) return nullptr;
    const int sign = reversed ? -1 : 1;
    if (sign * McfCompareNames(NameOf(entries_[end - 1]), name) < 0) return nullptr;
    if (sign * McfCompareNames(NameOf(entries_[first]), name) > 0) return nullptr;
    const auto begin = entries_.begin();
    const auto it = std::partition_point(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(end),
                                         [&](const TEntry& entry) { return sign * McfCompareNames(NameOf(entry), name) < 0; });
    if (it != begin + static_cast<std::ptrdiff_t>(end) && McfCompareNames(NameOf(*it), name) == 0) return it->object.get();
    return nullptr;
  }

  size_t DescendingEnd() const { return sortedCount_ + descendingCount_; }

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

  // Names that McfCompareNames finds equal hash alike (FNV-1a over the lower-cased bytes). FNV-1a
  // changes only a few upper bits for a different last character ("v000123", "v000124"), and the
  // upper half picks the slots and the filter's bits; the final mix spreads every byte over all
  // of them, so that numbered names neither crowd one stretch of the table nor share bits.
  static uint64_t HashName(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
      const auto u = static_cast<unsigned char>(c);
      hash = (hash ^ (u >= 'A' && u <= 'Z' ? u + 32u : u)) * 1099511628211ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
  }

  // The appended entries are found in two steps. Each name's hash goes into a filter of a few bits
  // a name, small enough to stay in the processor's cache, which tells most absent names absent
  // at once; reading a text asks only about absent names (a present one is an error). A table of
  // the entries by open addressing answers what the filter cannot, and takes the names appended
  // since it last answered only then, all at once: probing a table of megabytes for every name read
  // missed the cache each time, and made names out of order cost 1.6 to 2 times names in order.
  //
  // A slot of the table holds an entry's index + 1 (0 when free) and, above it, the upper half of
  // its name's hash, which also picks the first slot to try. A probe compares the hashes first,
  // and neither placing nor a rehash reads the entries' names, which lie all over memory when
  // the names come out of order.
  static uint64_t Slot(size_t index, uint32_t hash) { return static_cast<uint64_t>(hash) << 32 | static_cast<uint32_t>(index + 1); }
  static size_t IndexOf(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }
  static uint32_t HashOf(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
  static uint32_t UpperHash(std::string_view name) { return static_cast<uint32_t>(HashName(name) >> 32); }

  // Three bits of one 64-bit word of the filter; the word from a product of all the hash's bits.
  static size_t FilterWord(uint32_t hash, size_t words) {
    return static_cast<size_t>((static_cast<uint64_t>(hash * 0x9E3779B1u) * words) >> 32);
  }
  static uint64_t FilterBits(uint32_t hash) {
    return uint64_t{1} << (hash & 63) | uint64_t{1} << (hash >> 6 & 63) | uint64_t{1} << (hash >> 12 & 63);
  }
  bool MayHaveAppended(uint32_t hash) const {
    const uint64_t bits = FilterBits(hash);
    return (filter_[FilterWord(hash, filter_.size())] & bits) == bits;
  }

  T* FindAppended(std::string_view name) const {
    if (appendedHashes_.empty()) return nullptr;
    const uint32_t hash = UpperHash(name);
    if (!MayHaveAppended(hash)) return nullptr;
    IndexPending();
    const size_t mask = appendedSlots_.size() - 1;
    for (size_t slot = hash & mask; appendedSlots_[slot] != 0; slot = (slot + 1) & mask) {
      if (HashOf(appendedSlots_[slot]) != hash) continue;
      const TEntry& entry = entries_[IndexOf(appendedSlots_[slot])];
      if (McfCompareNames(NameOf(entry), name) == 0) return entry.object.get();
    }
    return nullptr;
  }

  void IndexAppended(size_t index) {
    const uint32_t hash = UpperHash(NameOf(entries_[index]));
    appendedHashes_.push_back(hash);
    // 16 to 32 bits a name, three of them set: few absent names look present, and the filter of
    // 100,000 names stays within the processor's second-level cache.
    if (appendedHashes_.size() > filter_.size() * 4) {
      std::vector<uint64_t>(std::max<size_t>(8, filter_.size() * 2), 0).swap(filter_);
      for (uint32_t each : appendedHashes_) filter_[FilterWord(each, filter_.size())] |= FilterBits(each);
    } else {
      filter_[FilterWord(hash, filter_.size())] |= FilterBits(hash);
    }
  }

  // Puts the entries appended since the table last answered into it, growing it to twice their count.
  void IndexPending() const {
    const size_t appended = appendedHashes_.size();
    if (indexedCount_ == appended) return;
    if (appended * 2 > appendedSlots_.size()) {
      size_t size = std::max<size_t>(16, appendedSlots_.size());
      while (appended * 2 > size) size *= 2;
      std::vector<uint64_t> old(size, 0);
      old.swap(appendedSlots_);
      for (uint64_t slot : old)
        if (slot != 0) PlaceSlot(slot);
    }
    for (; indexedCount_ < appended; ++indexedCount_)
      PlaceSlot(Slot(DescendingEnd() + indexedCount_, appendedHashes_[indexedCount_]));
  }

  void PlaceSlot(uint64_t slotValue) const {
    const size_t mask = appendedSlots_.size() - 1;
    size_t slot = HashOf(slotValue) & mask;
    while (appendedSlots_[slot] != 0) slot = (slot + 1) & mask;
    appendedSlots_[slot] = slotValue;
  }

  void ForgetAppended() const {
    std::vector<uint64_t>().swap(appendedSlots_);
    std::vector<uint64_t>().swap(filter_);
    std::vector<uint32_t>().swap(appendedHashes_);
    indexedCount_ = 0;
  }

  size_t Checked(int32_t index) const {
    if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
    return static_cast<size_t>(index);
  }

  // Listing sorts in place and finding indexes in place, also through const access: a list is not
  // for threads to share.
  mutable std::vector<TEntry> entries_;
  std::string names_;
  // The first sortedCount_ entries are in order, the descendingCount_ behind them in reverse order;
  // those behind both are found through the filter and the table.
  mutable size_t sortedCount_ = 0;
  mutable size_t descendingCount_ = 0;
  // Of the entries behind sortedCount_: the upper halves of their names' hashes, in order; the
  // filter of them; the table, which holds the first indexedCount_ of them.
  mutable std::vector<uint32_t> appendedHashes_;
  mutable std::vector<uint64_t> filter_;
  mutable std::vector<uint64_t> appendedSlots_;
  mutable size_t indexedCount_ = 0;
};

}  // namespace tsq
