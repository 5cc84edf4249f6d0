#pragma once
// The filter step of a PNG encoder: each row is stored as the difference to its neighbours that
// compresses best, chosen per row by the usual rule (the least sum of the filtered bytes taken as
// signed magnitudes, the earlier filter on a tie), so that a picture compresses as well as with
// libpng's adaptive filtering.
#include <cstdint>

namespace tsq {

enum TglPngFilter : uint8_t { pfNone = 0, pfSub = 1, pfUp = 2, pfAverage = 3, pfPaeth = 4 };

// Writes row (rowBytes bytes) filtered into out: the filter type byte, then rowBytes bytes.
// previous is the row above, unfiltered; nullptr for the first row, which then filters
// against zeros. bytesPerPixel is the distance to the left neighbour (at least 1).
void FilterPngRow(const uint8_t* row, const uint8_t* previous, int64_t rowBytes, int bytesPerPixel, uint8_t* out);

}  // namespace tsq
