/*
 * Supplies the seven generator rows of the item table. Each row couples a generator class with a
 * getter that ActivateItemControl calls when an item of that class becomes active. The getters
 * read the form globals at that moment, so the table can be built before the forms are made.
 */
#include "items/blend_generator.h"
#include "items/blur_generator.h"
#include "items/item_class.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_info_rows.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"

namespace tsq {
namespace {

TSettingsForm* Mono() { return MonoGenSettingsForm; }
// The noise detection generator's source is set by dropping a node window on it, so it has
// the plain 2D form with no source button.
TSettingsForm* Item2D() { return Item2DSettingsForm; }
TSettingsForm* Blur() { return BlurGeneratorSettingsForm; }
TSettingsForm* Blend() { return BlendGeneratorSettingsForm; }
TSettingsForm* Merge() { return MergeGeneratorSettingsForm; }
TSettingsForm* NormalMap() { return NormalMapGenSettingsForm; }
TSettingsForm* NormalMapMerge() { return NormalMapMergeGenSettingsForm; }

// The class is fixed at compile time by TItemType; form is stored here, not called.
template <class TItemType>
TItemInfo GeneratorRow(TSettingsFormRef form) {
  return {kItemInfoKindOther, &ItemClassOf<TItemType>(), &TItemControl::Create, form, tfEmpty};
}

}  // namespace

// Seven rows precede these, so the first lands on index 7 and the last on 13. A row inserted here
// moves the custom shader and preview rows too, and needs its entry at the same place in
// kGeneratorEntries.
void AppendGeneratorRows(std::vector<TItemInfo>& rows) {
  rows.push_back(GeneratorRow<TMonochromaticGenerator>(&Mono));
  rows.push_back(GeneratorRow<TNoiseDetectionGenerator>(&Item2D));
  rows.push_back(GeneratorRow<TBlurGenerator>(&Blur));
  rows.push_back(GeneratorRow<TBlendGenerator>(&Blend));
  rows.push_back(GeneratorRow<TMergeGenerator>(&Merge));
  rows.push_back(GeneratorRow<TNormalMapGenerator>(&NormalMap));
  rows.push_back(GeneratorRow<TNormalMapMergeGenerator>(&NormalMapMerge));
}

}  // namespace tsq
