#pragma once
// A row of the table of the add-item menus (item_infos.h): which item class the entry makes,
// which node window shows it, which settings form edits it and, for a texture item, the pixel
// format its picture is converted to.
#include <cstdint>
#include <vector>

#include "gl/bitmap_format.h"
#include "ui/item_control.h"

namespace tsq {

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

}  // namespace tsq
