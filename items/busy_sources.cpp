/*
 * Keeps a count per busy source in counted_ and the sum of those counts in waiting_, so every
 * change has to touch both.
 */
#include "items/busy_sources.h"

#include <algorithm>

#include "items/item.h"

namespace tsq {

bool TBusySources::Entered(const TItem& source) {
  if (!IsBusy(source.Status())) return false;
  ++counted_[&source];
  waiting_.fetch_add(1);
  return true;
}

bool TBusySources::Left(const TItem* source, int32_t slotsLeft) {
  const auto it = counted_.find(source);
  // With a count of 2 and one slot left, one count goes; with a count of 1 and one slot left, that
  // count stays for the remaining slot.
  if (it == counted_.end() || it->second <= slotsLeft) return false;
  Uncount(it, it->second - std::max(slotsLeft, 0));
  return true;
}

void TBusySources::SourceBusy(const TItem* source, int32_t slots) {
  if (slots <= 0) return;
  int32_t& count = counted_[source];
  if (count >= slots) return;
  ++count;
  waiting_.fetch_add(1);
}

bool TBusySources::SourceReady(const TItem* source) {
  const auto it = counted_.find(source);
  if (it == counted_.end()) return false;
  Uncount(it, 1);
  return waiting_.load() == 0;
}

void TBusySources::Clear() {
  counted_.clear();
  waiting_.store(0);
}

void TBusySources::Uncount(std::map<const TItem*, int32_t>::iterator it, int32_t count) {
  it->second -= count;
  waiting_.fetch_sub(count);
  if (it->second <= 0) counted_.erase(it);
}

}  // namespace tsq
