#pragma once
// The vertices an OBJ import has met so far, each kept once: a vertex equal to a stored one
// within a small tolerance gets the stored one's index. Only vertices whose positions hash alike
// are compared, which keeps an import near linear in its number of face points; vertices that
// hash apart are never merged, even when they are within the tolerance.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gl/mesh_data.h"

namespace tsq {

class TUniqueVertexList {
public:
  // The index of the vertex in the list; a copy is appended when no equal vertex is there.
  int32_t Add(const TresMeshVertex& vertex);
  int32_t Count() const { return static_cast<int32_t>(vertices_.size()); }
  // Raises EOutOfRange for a bad index.
  const TresMeshVertex& GetVertex(int32_t index) const;
  void Clear();

  // The bucket key of a position: its coordinates scaled by 1000, truncated toward zero and mixed.
  // Defined for every float: NaN counts as 0 and values beyond 64 bits saturate.
  static uint32_t PositionHash(const TresMeshVertex& vertex);
  // a and b are equal when |a - b| <= max(0.0001, 0.0001 * min(|a|, |b|)).
  static bool SameValue(float a, float b);

private:
  // A bucket is a chain through next_, kept in the order its vertices were added.
  struct TBucket {
    int32_t first = -1;
    int32_t last = -1;
  };

  std::vector<TresMeshVertex> vertices_;
  std::vector<int32_t> next_;  // per vertex: the next one of its bucket, -1 at the end
  std::unordered_map<uint32_t, TBucket> buckets_;
};

}  // namespace tsq
