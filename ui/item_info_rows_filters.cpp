/*
 * Supplies the three filter rows of the item table. FilterRow fills in what they share, and each
 * call adds the item class and the getter of its settings form.
 */
#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/item_class.h"
#include "items/level_filter.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/item_info_rows.h"
#include "ui/level_filter_settings_form.h"

namespace tsq {
namespace {

TSettingsForm* HueSat() { return HueSatFilterSettingsForm; }
TSettingsForm* BrighCont() { return BrighContFilterSettingsForm; }
TSettingsForm* Levels() { return LevelFilterSettingsForm; }

template <class TItemType>
TItemInfo FilterRow(TSettingsFormRef form) {
  return {kItemInfoKindOther, &ItemClassOf<TItemType>(), &TItemControl::Create, form, tfEmpty};
}

}  // namespace

// Only appends: the rows land on 4 to 6 because ItemInfos() has put four texture rows in before.
void AppendFilterRows(std::vector<TItemInfo>& rows) {
  rows.push_back(FilterRow<THueSaturationFilter>(&HueSat));
  rows.push_back(FilterRow<TBrightnessContrastFilter>(&BrighCont));
  rows.push_back(FilterRow<TLevelFilter>(&Levels));
}

}  // namespace tsq
