/*
 * Builds, converts, compares and scales the small vector types; no function keeps state or changes
 * its arguments.
 */
#include "gl/vector.h"

#include <cmath>

namespace tsq {

// The comparisons are exact, with no tolerance: 0 equals -0, and a vector holding NaN differs even
// from itself.
bool operator==(const TGLVectorf2& a, const TGLVectorf2& b) { return a.x == b.x && a.y == b.y; }
bool operator==(const TGLVectorf3& a, const TGLVectorf3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool operator==(const TGLVectorf4& a, const TGLVectorf4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
bool operator==(const TGLVectori2& a, const TGLVectori2& b) { return a.x == b.x && a.y == b.y; }

TGLVectorf4 Vector4f(float x, float y, float z, float w) { return {x, y, z, w}; }
TGLVectorf4 Vector4fFrom3f(const TGLVectorf3& vector, float w) {
  return {vector.x, vector.y, vector.z, w};
}
TGLVectorf3 Vector3f(float x, float y, float z) { return {x, y, z}; }
TGLVectorf3 Vector3fFrom4f(const TGLVectorf4& vector) { return {vector.x, vector.y, vector.z}; }

float VectorLength3f(const TGLVectorf3& vector) {
  return std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
}

TGLVectorf3 VectorNormalize3f(const TGLVectorf3& vector) {
  const float length = VectorLength3f(vector);
  // Written as a negated test so that a NaN length also returns the input. For (0, 3, 4) the
  // length is 5 and the result (0, 0.6, 0.8).
  if (!(length > 0)) return vector;
  return {vector.x / length, vector.y / length, vector.z / length};
}

TGLVectorf3 VectorMult3f(const TGLVectorf3& vector, float factor) {
  return {vector.x * factor, vector.y * factor, vector.z * factor};
}

}  // namespace tsq
