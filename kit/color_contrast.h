#pragma once
// How well text of one colour reads on another: the contrast ratio of their relative
// luminances (1:1 for equal colours, 21:1 for black on white), as accessibility guidelines
// measure it.
#include "kit/color.h"

namespace tsq {

double ContrastRatio(TColor a, TColor b);

// The text colour mixed towards white (on a dark background) or black (on a light one) as little
// as it takes to reach the ratio on background; the colour itself where it does already.
TColor ReadableOn(TColor text, TColor background, double ratio);

}  // namespace tsq
