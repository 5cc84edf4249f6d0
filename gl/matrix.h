#pragma once
// A 4 x 4 float matrix in GL's column-major layout (element 4 * column + row), so that Data() can
// be passed to glLoadMatrixf / glMultMatrixf directly. Elements 12, 13 and 14 hold the translation.
#include "gl/vector.h"

namespace tsq {

struct TGLMatrixf4 {
  float elements[16] = {};

  float& At(int column, int row) { return elements[4 * column + row]; }
  float At(int column, int row) const { return elements[4 * column + row]; }
  TGLVectorf4 Column(int column) const;
  void SetColumn(int column, const TGLVectorf4& value);
  const float* Data() const { return elements; }
  float* Data() { return elements; }
};

bool operator==(const TGLMatrixf4& a, const TGLMatrixf4& b);

extern const TGLMatrixf4 IdentityMatrix4f;

TGLMatrixf4 MatrixTranslate(const TGLVectorf3& vector);
TGLMatrixf4 MatrixScale(const TGLVectorf3& vector);
TGLMatrixf4 MatrixScaleUniform(float factor);
// Rotation by angle degrees about axis, the same rotation glRotatef makes (counter-clockwise when
// the axis points at the viewer). The axis is normalised first.
TGLMatrixf4 MatrixRotate(const TGLVectorf3& axis, float angle);
// The product a * b: a point is transformed by b first, then by a.
TGLMatrixf4 MatrixMult(const TGLMatrixf4& a, const TGLMatrixf4& b);
TGLMatrixf4 MatrixMultOp(const TGLMatrixf4& a, const TGLMatrixf4& b);
TGLMatrixf4 operator*(const TGLMatrixf4& a, const TGLMatrixf4& b);

// The matrix applied to a column vector (m * v).
TGLVectorf4 MatrixTransform(const TGLMatrixf4& matrix, const TGLVectorf4& vector);

}  // namespace tsq
