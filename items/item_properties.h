#pragma once
// What an update of a 2D item changes, announced to its property handlers.
#include "foundation/enum_set.h"
#include "foundation/method_event.h"

namespace tsq {

class TItem2D;

enum TItemProperty { ipSettings, ipContent, ipFormat, ipSize, ipPreview };
using TItemProperties = TEnumSet<TItemProperty>;

// (item, changed set before, changed set after, what this bracket added)
using TItemPropertiesChangedEvent = TMethodEvent<TItem2D*, TItemProperties, TItemProperties, TItemProperties>;

}  // namespace tsq
