#pragma once
// Walks the keyboard focus of a window with real Tab and Shift+Tab presses, as a user does, and
// names the controls it meets: what a form's tab order looks like from the keyboard.
#include <string>
#include <vector>

#include "kit/control.h"

namespace tsq::test {

// The control that holds the keyboard focus of control's window (the kit control of the focused
// widget); nullptr when no widget has it.
TControl* FocusedControl(TControl& control);

// Presses Tab (Shift+Tab when backwards) into control's window `presses` times and returns the
// control focused after each press.
std::vector<TControl*> WalkFocus(TControl& control, int presses, bool backwards);

// The controls of root (root itself and everything inside it) that a user can Tab to: shown,
// enabled, able to take the focus; in layout order, top to bottom by their middles and left
// to right within a row, the stops inside a container where the container stands.
std::vector<TControl*> TabStops(TControl& root);

// Whether GTK has laid every control of root out (given each its place in its window).
bool LaidOut(TControl& root);

// Presses Tab (Shift+Tab when backwards) into control's window `presses` times, as WalkFocus
// does, and returns the controls that looked the same on the screen while they had the focus as
// once it had moved on: every stop must show that it has the focus. The control focused before
// the first press is the first one looked at.
std::vector<TControl*> WalkShowingNoFocus(TControl& control, int presses, bool backwards = false);

// The stored names of controls, for messages.
std::string Names(const std::vector<TControl*>& controls);

}  // namespace tsq::test
