#pragma once
// The status of an item, as its node window, the main window and its consumers see it.
#include "foundation/enum_helper.h"

namespace tsq {

enum TItemStatus { isUnknown, isNormal, isUpdating, isWaiting, isError, isDestroy };
TSQ_ENUM_NAMES(TItemStatus, "isUnknown", "isNormal", "isUpdating", "isWaiting", "isError", "isDestroy");

}  // namespace tsq
