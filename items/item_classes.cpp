#include "items/item_classes.h"

#include "items/custom_shader_item.h"
#include "items/item_class.h"
#include "items/texture_item.h"

namespace tsq {

void RegisterItemClasses() {
  RegisterItemClass(ItemClassOf<TTextureItem>());
  RegisterItemClass(ItemClassOf<TCustomShaderItem>());
}

void UnregisterItemClasses() {
  UnregisterItemClass(ItemClassOf<TCustomShaderItem>());
  UnregisterItemClass(ItemClassOf<TTextureItem>());
}

}  // namespace tsq
