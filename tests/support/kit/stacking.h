#pragma once
// How controls lie on one another in their parent: the controls of a window's own children in
// the order GDK stacks their windows, windowless ones in the order they are drawn, topmost first.
#include <vector>

#include "kit/control.h"

namespace tsq::test {

// The controls beside control in its parent (control itself among them), topmost first.
std::vector<TControl*> SiblingsTopmostFirst(TControl& control);
// How many of them lie above control.
int SiblingsAbove(TControl& control);

}  // namespace tsq::test
