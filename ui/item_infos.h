#pragma once
// The table of the add-item menus: one row per entry, in menu order. The row's place is the
// entry's place in the menus.
#include <vector>

#include "ui/item_info.h"

namespace tsq {

class TItem;

// Rows 0-3: the texture items; then the filters, the generators, the custom shader item and
// the 3D preview.
const std::vector<TItemInfo>& ItemInfos();
// The first row whose item class is exactly the item's (a subclass does not match); nullptr
// for none or no item.
const TItemInfo* FindItemInfo(const TItem* item);

}  // namespace tsq
