#pragma once
// Translation of GDK input state into the toolkit's terms.
#include <gdk/gdk.h>

#include "kit/control_events.h"

namespace tsq {

TShiftState ShiftStateFromGdk(guint state);
// False for buttons the toolkit does not report (4 and above).
bool MouseButtonFromGdk(guint gdkButton, TMouseButton& button);
TShiftStateEnum ShiftFlagOf(TMouseButton button);

}  // namespace tsq
