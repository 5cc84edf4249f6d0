#pragma once
// Where the keyboard focus of a window lies, as the user sees it: on a control or inside it.
namespace tsq {

class TControl;

// Whether the focus of control's window is on control or on a control inside it (also while a
// menu of the window holds the keyboard for a moment).
bool HoldsWindowFocus(TControl& control);

}  // namespace tsq
