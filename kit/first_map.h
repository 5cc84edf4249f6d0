#pragma once
// Runs an action once, when a control's window is first mapped (put on the screen): for a
// program that wants to know when its main window has appeared, not only when it was asked to.
#include <functional>

#include "kit/control.h"

namespace tsq {

// GUI thread. The control must have its handle; the action runs at most once.
void CallWhenFirstMapped(TControl& control, std::function<void()> action);

}  // namespace tsq
