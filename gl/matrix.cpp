/*
 * Builds and combines 4 x 4 transforms for column vectors. The translate, scale and rotate
 * builders start from an identity and replace only what they need, so the bottom row stays 0, 0,
 * 0, 1. MatrixMult chains such results and MatrixTransform applies one to a vector.
 */
#include "gl/matrix.h"

#include <cmath>
#include <numbers>

namespace tsq {
namespace {

// The builders call this instead of copying IdentityMatrix4f, which may still be all zeros while
// another source file's statics are initialised.
TGLMatrixf4 MakeIdentity() {
  TGLMatrixf4 m;
  for (int i = 0; i < 4; ++i) m.At(i, i) = 1;
  return m;
}

}  // namespace

const TGLMatrixf4 IdentityMatrix4f = MakeIdentity();

TGLVectorf4 TGLMatrixf4::Column(int column) const {
  return {At(column, 0), At(column, 1), At(column, 2), At(column, 3)};
}

void TGLMatrixf4::SetColumn(int column, const TGLVectorf4& value) {
  At(column, 0) = value.x;
  At(column, 1) = value.y;
  At(column, 2) = value.z;
  At(column, 3) = value.w;
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding NaN differs even from
// itself.
bool operator==(const TGLMatrixf4& a, const TGLMatrixf4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.elements[i] != b.elements[i]) return false;
  return true;
}

TGLMatrixf4 MatrixTranslate(const TGLVectorf3& vector) {
  TGLMatrixf4 m = MakeIdentity();
  m.elements[12] = vector.x;
  m.elements[13] = vector.y;
  m.elements[14] = vector.z;
  return m;
}

TGLMatrixf4 MatrixScale(const TGLVectorf3& vector) {
  TGLMatrixf4 m = MakeIdentity();
  m.elements[0] = vector.x;
  m.elements[5] = vector.y;
  m.elements[10] = vector.z;
  return m;
}

TGLMatrixf4 MatrixScaleUniform(float factor) { return MatrixScale({factor, factor, factor}); }

TGLMatrixf4 MatrixRotate(const TGLVectorf3& axis, float angle) {
  const TGLVectorf3 n = VectorNormalize3f(axis);
  const float x = n.x, y = n.y, z = n.z;
  const long double theta = static_cast<long double>(angle) / 180 * std::numbers::pi_v<long double>;
  const float s = static_cast<float>(std::sin(theta));
  const float c = static_cast<float>(std::cos(theta));
  const float t = 1 - c;

  TGLMatrixf4 m = MakeIdentity();
  // The diagonal terms equal x * x * t + c. For 90 degrees about (0, 0, 1), s is 1 and c about 0,
  // so this column becomes (0, 1, 0, 0): the x axis turns onto y.
  m.SetColumn(0, {(1 - x * x) * c + x * x, x * y * t + z * s, x * z * t - y * s, 0});
  m.SetColumn(1, {x * y * t - z * s, (1 - y * y) * c + y * y, y * z * t + x * s, 0});
  m.SetColumn(2, {x * z * t + y * s, y * z * t - x * s, (1 - z * z) * c + z * z, 0});
  return m;
}

TGLMatrixf4 MatrixMult(const TGLMatrixf4& a, const TGLMatrixf4& b) {
  TGLMatrixf4 result;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      // Order matters: translate by (1, 0, 0) times scale by 2 leaves 1 in element 12, while the
      // swapped product gives 2.
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.At(k, row) * b.At(column, k);
      result.At(column, row) = sum;
    }
  }
  return result;
}

TGLMatrixf4 MatrixMultOp(const TGLMatrixf4& a, const TGLMatrixf4& b) { return MatrixMult(a, b); }
TGLMatrixf4 operator*(const TGLMatrixf4& a, const TGLMatrixf4& b) { return MatrixMult(a, b); }

// With w = 1 the translation is added, with w = 0 it drops out; the result is not divided by its
// w.
TGLVectorf4 MatrixTransform(const TGLMatrixf4& matrix, const TGLVectorf4& vector) {
  const float in[4] = {vector.x, vector.y, vector.z, vector.w};
  float out[4] = {};
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4; ++k) out[row] += matrix.At(k, row) * in[k];
  return {out[0], out[1], out[2], out[3]};
}

}  // namespace tsq
