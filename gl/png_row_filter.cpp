#include "gl/png_row_filter.h"

#include <cstdlib>
#include <vector>

namespace tsq {
namespace {

uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The prediction of a byte from its left (a), upper (b) and upper left (c) neighbours.
template <TglPngFilter kFilter>
uint8_t Predict(uint8_t a, uint8_t b, uint8_t c) {
  if constexpr (kFilter == pfSub) return a;
  if constexpr (kFilter == pfUp) return b;
  if constexpr (kFilter == pfAverage) return static_cast<uint8_t>((a + b) / 2);
  if constexpr (kFilter == pfPaeth) return PaethPredictor(a, b, c);
  return 0;
}

struct TRows {
  const uint8_t* row;
  const uint8_t* previous;
  int64_t bytes;
  int64_t bpp;
};

// Calls visit(i, filtered byte) for every byte of the row; the first pixel has no left
// neighbours, the rest always has them, so the main loop tests nothing.
template <TglPngFilter kFilter, class Visit>
void ForEachFiltered(const TRows& r, Visit&& visit) {
  const int64_t head = r.bpp < r.bytes ? r.bpp : r.bytes;
  for (int64_t i = 0; i < head; ++i)
    visit(i, static_cast<uint8_t>(r.row[i] - Predict<kFilter>(0, r.previous[i], 0)));
  for (int64_t i = head; i < r.bytes; ++i)
    visit(i, static_cast<uint8_t>(r.row[i] - Predict<kFilter>(r.row[i - r.bpp], r.previous[i], r.previous[i - r.bpp])));
}

// The filtered bytes as signed magnitudes, summed.
template <TglPngFilter kFilter>
uint64_t FilteredMagnitude(const TRows& r) {
  uint64_t sum = 0;
  ForEachFiltered<kFilter>(r, [&sum](int64_t, uint8_t v) { sum += v < 128 ? v : 256 - v; });
  return sum;
}

template <TglPngFilter kFilter>
void WriteFiltered(const TRows& r, uint8_t* out) {
  ForEachFiltered<kFilter>(r, [out](int64_t i, uint8_t v) { out[i] = v; });
}

TglPngFilter ChooseFilter(const TRows& r) {
  const uint64_t sums[] = {FilteredMagnitude<pfNone>(r), FilteredMagnitude<pfSub>(r), FilteredMagnitude<pfUp>(r),
                           FilteredMagnitude<pfAverage>(r), FilteredMagnitude<pfPaeth>(r)};
  int best = 0;
  for (int filter = 1; filter < 5; ++filter)
    if (sums[filter] < sums[best]) best = filter;
  return static_cast<TglPngFilter>(best);
}

}  // namespace

void FilterPngRow(const uint8_t* row, const uint8_t* previous, int64_t rowBytes, int bytesPerPixel, uint8_t* out) {
  std::vector<uint8_t> zeros;
  if (!previous) {
    zeros.assign(static_cast<size_t>(rowBytes), 0);
    previous = zeros.data();
  }
  const TRows r{row, previous, rowBytes, bytesPerPixel < 1 ? 1 : bytesPerPixel};
  const TglPngFilter filter = ChooseFilter(r);
  out[0] = filter;
  switch (filter) {
    case pfNone: WriteFiltered<pfNone>(r, out + 1); break;
    case pfSub: WriteFiltered<pfSub>(r, out + 1); break;
    case pfUp: WriteFiltered<pfUp>(r, out + 1); break;
    case pfAverage: WriteFiltered<pfAverage>(r, out + 1); break;
    case pfPaeth: WriteFiltered<pfPaeth>(r, out + 1); break;
  }
}

}  // namespace tsq
