/*
 * Checks the vector and matrix functions on small numbers worked out by hand, without a GL
 * context. The tests fix two conventions that the callers depend on: translation sits in elements
 * 12 to 14, as in GL's column-major layout, and a product applies its right operand first. Results
 * that involve a rotation are compared with a tolerance, simpler ones exactly.
 */
#include "gl/matrix.h"

#include <gtest/gtest.h>

namespace tsq {
namespace {

void ExpectNear(const TGLVectorf4& actual, const TGLVectorf4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
  EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

TEST(Vector, LengthNormalizeAndScale) {
  EXPECT_FLOAT_EQ(VectorLength3f({3, 4, 12}), 13);
  const TGLVectorf3 unit = VectorNormalize3f({0, 0, 2});
  EXPECT_EQ(unit, (TGLVectorf3{0, 0, 1}));
  // A zero vector has no direction and comes back as zero, not as the NaN that dividing by its
  // length would give.
  EXPECT_EQ(VectorNormalize3f({0, 0, 0}), (TGLVectorf3{0, 0, 0}));
  EXPECT_EQ(VectorMult3f({1, -2, 3}, 2), (TGLVectorf3{2, -4, 6}));
  EXPECT_EQ(Vector4fFrom3f({1, 2, 3}, 4), (TGLVectorf4{1, 2, 3, 4}));
  EXPECT_EQ(Vector3fFrom4f({1, 2, 3, 4}), (TGLVectorf3{1, 2, 3}));
}

TEST(Matrix, TranslateAndScaleLayout) {
  const TGLMatrixf4 t = MatrixTranslate({1, 2, 3});
  EXPECT_EQ(t.elements[12], 1);
  EXPECT_EQ(t.elements[13], 2);
  EXPECT_EQ(t.elements[14], 3);
  EXPECT_EQ(t.elements[15], 1);
  const TGLMatrixf4 s = MatrixScale({2, 3, 4});
  EXPECT_EQ(s.elements[0], 2);
  EXPECT_EQ(s.elements[5], 3);
  EXPECT_EQ(s.elements[10], 4);
  EXPECT_EQ(s.elements[15], 1);
  const TGLMatrixf4 u = MatrixScaleUniform(5);
  EXPECT_EQ(u, MatrixScale({5, 5, 5}));
}

TEST(Matrix, ProductAppliesRightOperandFirst) {
  // The point x = 1 is scaled to 2, then moved to 3. In the reversed product it is moved to 2
  // first, then scaled to 4.
  const TGLMatrixf4 m = MatrixMultOp(MatrixTranslate({1, 0, 0}), MatrixScale({2, 2, 2}));
  ExpectNear(MatrixTransform(m, {1, 0, 0, 1}), {3, 0, 0, 1});
  const TGLMatrixf4 reversed = MatrixScale({2, 2, 2}) * MatrixTranslate({1, 0, 0});
  ExpectNear(MatrixTransform(reversed, {1, 0, 0, 1}), {4, 0, 0, 1});
  EXPECT_EQ(MatrixMult(IdentityMatrix4f, m), m);
}

TEST(Matrix, RotateNormalisesTheAxis) {
  const TGLMatrixf4 r = MatrixRotate({0, 0, 2}, 90);
  ExpectNear(MatrixTransform(r, {1, 0, 0, 1}), {0, 1, 0, 1});
  ExpectNear(MatrixTransform(MatrixRotate({1, 0, 0}, 90), {0, 1, 0, 0}), {0, 0, 1, 0});
  EXPECT_EQ(MatrixRotate({0, 0, 0}, 0), IdentityMatrix4f);
}

}  // namespace
}  // namespace tsq
