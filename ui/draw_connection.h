#pragma once
// The arrow between a consumer's node window and one of its sources on the canvas: a line that
// fades from black at the consumer to white at the source, shortened at both ends so that it
// starts and ends beside the windows, with a notched arrowhead pointing at the consumer.
#include <optional>

#include "kit/canvas.h"
#include "kit/control_events.h"

namespace tsq {

struct TConnectionEnds {
  TPoint A;  // at the consumer, where the arrowhead is
  TPoint B;  // at the source
};

// consumer and source are the centres of the two windows, in the canvas's pixels. The line keeps
// 60 pixels off each centre along its major axis; there is none when the centres are less than
// twice that apart along that axis (windows that overlap, touch or nearly touch), or when less
// than 10 pixels of it are left.
std::optional<TConnectionEnds> ConnectionEnds(TPoint consumer, TPoint source);

void DrawConnection(TCanvas& canvas, TPoint consumer, TPoint source);

}  // namespace tsq
