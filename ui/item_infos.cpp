/*
 * Builds the item table once and finds the row that belongs to an item. The menus keep pointers to
 * its rows, and the main window asks it for an item's node window and settings form.
 */
#include "ui/item_infos.h"

#include <cstring>

#include "items/item_class.h"
#include "items/texture_item.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_info_rows.h"

namespace tsq {
namespace {

TSettingsForm* Item2DSettings() { return Item2DSettingsForm; }

TItemInfo TextureRow(TglBitmapFormat format) {
  return {kItemInfoKindTexture, &ItemClassOf<TTextureItem>(), &TItemControl::Create, &Item2DSettings, format};
}

}  // namespace

const std::vector<TItemInfo>& ItemInfos() {
  // Built on the first call and constant afterwards, so the address of a row stays valid as a menu
  // entry's Tag.
  static const std::vector<TItemInfo> infos = [] {
    std::vector<TItemInfo> rows{
        TextureRow(tfRGB8ub3),
        TextureRow(tfRGBA8ub4),
        TextureRow(tfLuminance8ub1),
        TextureRow(tfLuminance8Alpha8ub2),
    };
    AppendFilterRows(rows);
    AppendGeneratorRows(rows);
    AppendCustomAnd3DRows(rows);
    return rows;
  }();
  return infos;
}

const TItemInfo* FindItemInfo(const TItem* item) {
  if (item == nullptr) return nullptr;
  // All four texture rows share one class, so a texture of any format finds row 0.
  for (const TItemInfo& info : ItemInfos())
    if (info.ItemClass != nullptr && std::strcmp(info.ItemClass->ClassName(), item->ClassName()) == 0) return &info;
  return nullptr;
}

}  // namespace tsq
