/*
 * Appends the last two rows of the item table, each joining an item class to its node window maker
 * and settings form.
 */
#include "items/custom_shader_item.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/item_3d_settings_form.h"
#include "ui/item_control_3d.h"
#include "ui/item_info_rows.h"

namespace tsq {
namespace {

// The row stores this function rather than the pointer, so the form is looked up when it is
// needed.
TSettingsForm* CustomShaderSettings() { return CustomShaderSettingsForm; }
TSettingsForm* Item3DSettings() { return Item3DSettingsForm; }

}  // namespace

void AppendCustomAnd3DRows(std::vector<TItemInfo>& rows) {
  rows.push_back({kItemInfoKindOther, &ItemClassOf<TCustomShaderItem>(), &TItemControl::Create,
                  &CustomShaderSettings, tfEmpty});
  // The only row of the table whose window is made by TItemControl3D.
  rows.push_back({kItemInfoKindOther, &ItemClassOf<TItem3D>(), &TItemControl3D::Create, &Item3DSettings, tfEmpty});
}

}  // namespace tsq
