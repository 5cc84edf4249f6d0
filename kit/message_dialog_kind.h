#pragma once
// What a message dialog is: the kind of message, which its icon shows, and its buttons.
#include "foundation/enum_set.h"

namespace tsq {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbClose };
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

}  // namespace tsq
