#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/item_class.h"
#include "items/level_filter.h"
#include "ui/item_info_rows.h"

namespace tsq {
namespace {

template <class TItemType>
TItemInfo FilterRow(TSettingsFormRef form) {
  return {kItemInfoKindOther, &ItemClassOf<TItemType>(), &TItemControl::Create, form, tfEmpty};
}

}  // namespace

void AppendFilterRows(std::vector<TItemInfo>& rows) {
  rows.push_back(FilterRow<THueSaturationFilter>(nullptr));
  rows.push_back(FilterRow<TBrightnessContrastFilter>(nullptr));
  rows.push_back(FilterRow<TLevelFilter>(nullptr));
}

}  // namespace tsq
