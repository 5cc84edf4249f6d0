#pragma once
// The user's paths whose GUI gap the probe measures: each round does what a user does on that
// path, from the command until everything has settled, while a 1 ms timer watches the main loop
// and the user zooms the preview; then the same loop runs as long with nothing to do.
#include <string>
#include <vector>

namespace tsq::bench {

// The paths' names, in the order they are measured.
std::vector<std::string> GapPathNames();

// Prints "gap <path> <longest gap> <longest gap while nothing computes> <ms the round took>"
// for each round.
void MeasureGapPath(const std::string& path, const std::string& dir, int rounds);

}  // namespace tsq::bench
