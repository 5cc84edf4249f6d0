#pragma once
// The table of the add-item menus: one row per entry, in menu order, saying which item class the
// entry makes, which node window shows it, which settings form edits it and, for a texture item,
// the pixel format its picture is converted to. The row's place is the entry's place in the menus.
#include <cstdint>
#include <vector>

#include "gl/bitmap_format.h"
#include "ui/item_control.h"

namespace tsq {

class TItem;
class TItemClass;
class TSettingsForm;

// 1: a texture item that asks for a picture before it is made.
constexpr int32_t kItemInfoKindOther = 0;
constexpr int32_t kItemInfoKindTexture = 1;

// The settings forms are made after the table, so a row names a way to reach the form's global.
using TSettingsFormRef = TSettingsForm* (*)();

struct TItemInfo {
  int32_t Kind = kItemInfoKindOther;
  const TItemClass* ItemClass = nullptr;
  TItemControlClass ControlClass = nullptr;
  TSettingsFormRef SettingsForm = nullptr;
  TglBitmapFormat Format = tfEmpty;
};

// Rows 0-3: the texture items; then the filters, the generators, the custom shader item and
// the 3D preview.
const std::vector<TItemInfo>& ItemInfos();
// The first row whose item class is exactly the item's (a subclass does not match); nullptr
// for none or no item.
const TItemInfo* FindItemInfo(const TItem* aItem);

}  // namespace tsq
