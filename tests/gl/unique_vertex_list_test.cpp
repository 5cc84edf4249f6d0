// The vertex hash is defined for every float and truncates toward zero; merging compares within
// the tolerance inside one bucket.
#include <gtest/gtest.h>

#include <limits>

#include "gl/unique_vertex_list.h"

namespace tsq {
namespace {

TresMeshVertex At(float x, float y = 0, float z = 0) {
  TresMeshVertex v;
  v.px = x, v.py = y, v.pz = z;
  return v;
}

TEST(UniqueVertexList, HashIsDefinedForEveryFloat) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const auto hash = [](float x) { return TUniqueVertexList::PositionHash(At(0, x, 0)); };
  EXPECT_EQ(hash(kNaN), hash(0));
  EXPECT_EQ(hash(0.0009f), hash(0)) << "truncated toward zero";
  EXPECT_EQ(hash(-0.0009f), hash(0)) << "truncated toward zero, not down";
  EXPECT_NE(hash(-0.0011f), hash(0));
  // 1000 x 1e38 is infinite in single precision; everything beyond 64 bits saturates.
  EXPECT_EQ(hash(1e38f), hash(kInf));
  EXPECT_EQ(hash(1e17f), hash(kInf));
  EXPECT_EQ(hash(-1e38f), hash(-kInf));
  EXPECT_NE(hash(kInf), hash(-kInf));
  // Only the low 32 bits of the 64-bit truncation count: 2^32 / 1000 hashes like 0.
  EXPECT_EQ(hash(4294967.296f), hash(0));
}

TEST(UniqueVertexList, MergesWithinTheToleranceInsideABucket) {
  TUniqueVertexList list;
  EXPECT_EQ(list.Add(At(0.5f)), 0);
  EXPECT_EQ(list.Add(At(0.50009f)), 0);
  EXPECT_EQ(list.Add(At(0.5002f)), 1) << "beyond 0.0001, in the same bucket";
  // Large values compare relatively: 0.0001 x 50000 = 5.
  TresMeshVertex large = At(0.5f);
  large.nx = 50000;
  EXPECT_EQ(list.Add(large), 2);
  large.nx = 50004;
  EXPECT_EQ(list.Add(large), 2);
  large.nx = 50006;
  EXPECT_EQ(list.Add(large), 3);
  // The same position with another texture coordinate is another vertex.
  TresMeshVertex textured = At(0.5f);
  textured.tu = 1;
  EXPECT_EQ(list.Add(textured), 4);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.GetVertex(1).px, 0.5002f);
  EXPECT_EQ(list.Add(At(std::numeric_limits<float>::max())), 5);
  EXPECT_EQ(list.Add(At(-std::numeric_limits<float>::max())), 6) << "no overflow in the difference";
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Add(At(0.5002f)), 0);
}

}  // namespace
}  // namespace tsq
