#include "items/custom_shader_item.h"
#include "items/item_class.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/item_info_rows.h"

namespace tsq {
namespace {

TSettingsForm* CustomShaderSettings() { return CustomShaderSettingsForm; }

}  // namespace

void AppendCustomAnd3DRows(std::vector<TItemInfo>& rows) {
  rows.push_back({kItemInfoKindOther, &ItemClassOf<TCustomShaderItem>(), &TItemControl::Create,
                  &CustomShaderSettings, tfEmpty});
}

}  // namespace tsq
