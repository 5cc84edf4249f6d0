/*
 * Puts the concrete item classes into the class registry from one table, and takes them out again
 * by walking the same table.
 */
#include "items/item_classes.h"

#include "items/blend_generator.h"
#include "items/blur_generator.h"
#include "items/brightness_contrast_filter.h"
#include "items/custom_shader_item.h"
#include "items/hue_saturation_filter.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "items/level_filter.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "items/texture_item.h"

namespace tsq {
namespace {

// Each entry is the address of a function-local static in ItemClassOf, so the registry can keep
// the bare pointer. Loading a project that names an unregistered class raises "invalid item
// class", so a new item class needs its entry here.
const TItemClass* const kItemClasses[] = {
    &ItemClassOf<TTextureItem>(),
    &ItemClassOf<THueSaturationFilter>(),
    &ItemClassOf<TBrightnessContrastFilter>(),
    &ItemClassOf<TLevelFilter>(),
    &ItemClassOf<TNoiseDetectionGenerator>(),
    &ItemClassOf<TMonochromaticGenerator>(),
    &ItemClassOf<TBlurGenerator>(),
    &ItemClassOf<TCustomShaderItem>(),
    &ItemClassOf<TBlendGenerator>(),
    &ItemClassOf<TMergeGenerator>(),
    &ItemClassOf<TNormalMapGenerator>(),
    &ItemClassOf<TNormalMapMergeGenerator>(),
    &ItemClassOf<TItem3D>(),
};

}  // namespace

void RegisterItemClasses() {
  for (const TItemClass* itemClass : kItemClasses) RegisterItemClass(*itemClass);
}

// Once the registry is freed, each call finds no set and does nothing.
void UnregisterItemClasses() {
  for (const TItemClass* itemClass : kItemClasses) UnregisterItemClass(*itemClass);
}

}  // namespace tsq
