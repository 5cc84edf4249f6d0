#pragma once
// The arrow between a consumer's node window and one of its sources on the canvas: a line that
// fades from black at the consumer to white at the source, shortened at both ends so that it
// starts and ends beside the windows, with a notched arrowhead pointing at the consumer.
#include "kit/canvas.h"
#include "kit/control_events.h"

namespace tsq {

// consumer and source are the centres of the two windows, in the canvas's pixels.
void DrawConnection(TCanvas& canvas, TPoint consumer, TPoint source);

}  // namespace tsq
