/*
 * Judges an item by its status and open update count, and polls that while the main loop runs.
 */
#include "tests/support/items/item_idle.h"

#include "items/item_2d.h"
#include "items/item_list.h"
#include "tests/support/kit/process_until.h"

namespace tsq::test {

bool IsIdle(const TItem2D& item) { return item.Status() == isNormal && item.UpdateCount() == 0; }

bool AllIdle(const TItemList& list) {
  // Entries that are not 2D items are skipped; an empty list counts as idle.
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (auto* item = dynamic_cast<const TItem2D*>(list.GetItem(i)); item && !IsIdle(*item)) return false;
  return true;
}

bool ProcessUntilIdle(const TItem2D& item, int timeoutMs) {
  return ProcessUntil([&] { return IsIdle(item); }, timeoutMs);
}

}  // namespace tsq::test
