#include "items/blend_generator.h"
#include "items/blur_generator.h"
#include "items/item_class.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_info_rows.h"

namespace tsq {
namespace {

// The noise detection generator's source is set by dropping a node window on it, so it has
// the plain 2D form with no source button.
TSettingsForm* Item2DSettings() { return Item2DSettingsForm; }

template <class TItemType>
TItemInfo GeneratorRow(TSettingsFormRef form) {
  return {kItemInfoKindOther, &ItemClassOf<TItemType>(), &TItemControl::Create, form, tfEmpty};
}

}  // namespace

void AppendGeneratorRows(std::vector<TItemInfo>& rows) {
  rows.push_back(GeneratorRow<TMonochromaticGenerator>(nullptr));
  rows.push_back(GeneratorRow<TNoiseDetectionGenerator>(&Item2DSettings));
  rows.push_back(GeneratorRow<TBlurGenerator>(nullptr));
  rows.push_back(GeneratorRow<TBlendGenerator>(nullptr));
  rows.push_back(GeneratorRow<TMergeGenerator>(nullptr));
  rows.push_back(GeneratorRow<TNormalMapGenerator>(nullptr));
  rows.push_back(GeneratorRow<TNormalMapMergeGenerator>(nullptr));
}

}  // namespace tsq
