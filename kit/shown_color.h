#pragma once
// The colour a control is painted with, as plain RGB: its own colour, or for clDefault the
// background that the theme gives its widget. Drawing that mixes with a control's background
// (a colour over a panel, shown by its alpha) starts from it.
#include "kit/color.h"

namespace tsq {

class TControl;

TColor ShownColor(TControl& control);

}  // namespace tsq
