#include "gl/unique_vertex_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "foundation/exceptions.h"

namespace tsq {
namespace {

constexpr uint32_t kHashSeed = 0xA081DF3E;
constexpr double kTolerance = 0.0001;

// Trunc toward zero into 64 bits, keeping the low 32. The product is taken in single precision;
// where the plain conversion would be undefined (NaN, infinities, beyond 64 bits) it is defined
// here: NaN gives 0, the rest saturates.
uint32_t ScaledBits(float value) {
  const float scaled = 1000.0f * value;
  if (std::isnan(scaled)) return 0;
  constexpr float kTwoTo63 = 9223372036854775808.0f;
  int64_t truncated;
  if (scaled >= kTwoTo63)
    truncated = std::numeric_limits<int64_t>::max();
  else if (scaled < -kTwoTo63)
    truncated = std::numeric_limits<int64_t>::min();
  else
    truncated = static_cast<int64_t>(scaled);
  return static_cast<uint32_t>(static_cast<uint64_t>(truncated));
}

bool SameVertex(const TresMeshVertex& a, const TresMeshVertex& b) {
  using S = TUniqueVertexList;
  return S::SameValue(a.px, b.px) && S::SameValue(a.py, b.py) && S::SameValue(a.pz, b.pz) &&
         S::SameValue(a.tu, b.tu) && S::SameValue(a.tv, b.tv) && S::SameValue(a.nx, b.nx) &&
         S::SameValue(a.ny, b.ny) && S::SameValue(a.nz, b.nz);
}

}  // namespace

uint32_t TUniqueVertexList::PositionHash(const TresMeshVertex& vertex) {
  uint32_t h = ScaledBits(vertex.px) ^ kHashSeed;
  h = std::rotl(h, 10) ^ ScaledBits(vertex.py);
  h = std::rotl(h, 10) ^ ScaledBits(vertex.pz);
  return h;
}

// In double precision, so that the difference of two large floats cannot overflow.
bool TUniqueVertexList::SameValue(float a, float b) {
  const double da = a, db = b;
  const double limit = std::max(kTolerance, kTolerance * std::min(std::fabs(da), std::fabs(db)));
  return std::fabs(da - db) <= limit;
}

int32_t TUniqueVertexList::Add(const TresMeshVertex& vertex) {
  TBucket& bucket = buckets_[PositionHash(vertex)];
  for (int32_t index = bucket.first; index >= 0; index = next_[index])
    if (SameVertex(vertices_[index], vertex)) return index;
  const int32_t index = Count();
  vertices_.push_back(vertex);
  next_.push_back(-1);
  if (bucket.last >= 0)
    next_[bucket.last] = index;
  else
    bucket.first = index;
  bucket.last = index;
  return index;
}

const TresMeshVertex& TUniqueVertexList::GetVertex(int32_t index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  return vertices_[index];
}

void TUniqueVertexList::Clear() {
  vertices_.clear();
  next_.clear();
  buckets_.clear();
}

}  // namespace tsq
