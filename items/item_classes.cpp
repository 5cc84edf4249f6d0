#include "items/item_classes.h"

#include "items/item_class.h"
#include "items/texture_item.h"

namespace tsq {

void RegisterItemClasses() { RegisterItemClass(ItemClassOf<TTextureItem>()); }

void UnregisterItemClasses() { UnregisterItemClass(ItemClassOf<TTextureItem>()); }

}  // namespace tsq
