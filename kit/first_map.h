#pragma once
// Runs an action once, when a control's window is first mapped (put on the screen): for a
// program that wants to know when its main window has appeared, not only when it was asked to.
#include <functional>

#include "kit/control.h"

namespace tsq {

// GUI thread. The control must have its handle; the action runs at most once.
void CallWhenFirstMapped(TControl& control, std::function<void()> action);

// GUI thread. Works out the sizes that the control's widgets ask for now, as its first map would:
// a window whose first map must wait for something else (a GL driver loading) can have that work
// done in the meantime. Neither realises nor shows it.
void MeasureBeforeFirstMap(TControl& control);

}  // namespace tsq
