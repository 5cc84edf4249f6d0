#pragma once
// The busy sources of a consumer (the buffered items and the 3D preview): the sources that went
// busy and are not ready again, and their number, the waiting count. The consumer waits while
// the count is above 0.
//
// A source counts from the first busy status it reports (or from entering a slot while busy)
// until it is normal again, whatever came between: a source that fails while busy, or that
// comes back from an error through an update, is counted once and uncounted once. A source in
// several slots is heard once per slot, so it counts once per slot it holds.
#include <atomic>
#include <cstdint>
#include <map>

#include "items/item_status.h"

namespace tsq {

class TItem;

// Computing, or waiting for sources of its own.
constexpr bool IsBusy(TItemStatus status) { return status == isUpdating || status == isWaiting; }

class TBusySources {
public:
  // source entered one more slot; it counts for that slot when it is busy. True when it counts.
  bool Entered(const TItem& source);
  // source left a slot and still holds slotsLeft of them. True when it stopped counting for the
  // slot it left: its readiness will not reach the consumer any more.
  bool Left(const TItem* source, int32_t slotsLeft);
  // One call of source's status handler for a busy status: it counts for one more of the slots
  // it holds, unless it counts for all of them already.
  void SourceBusy(const TItem* source, int32_t slots);
  // One call of source's status handler for isNormal: ends one count of it. True when that was
  // the last count of every source, so that the consumer is ready now.
  bool SourceReady(const TItem* source);
  void Clear();

  int32_t WaitingCount() const { return waiting_.load(); }

private:
  void Uncount(std::map<const TItem*, int32_t>::iterator it, int32_t count);

  // The slots each busy source counts for.
  std::map<const TItem*, int32_t> counted_;
  // Read by status displays on any thread; changed on the GUI thread.
  std::atomic<int32_t> waiting_{0};
};

}  // namespace tsq
