// The matrix functions against GL's own matrix stack in a real context.
#include <gtest/gtest.h>

#include "gl/matrix.h"
#include "gl_test_fixture.h"

namespace tsq {
namespace {

// The expected matrices come from GL's own stack, so a test here needs no hand-computed numbers.
// Both sides hold 16 floats in GL's column-major order and are compared element by element.
class GlMathMesa : public TglTestFixture {
protected:
  // Runs the GL calls on an identity modelview matrix and returns what GL made of it.
  template <class Calls>
  static TGLMatrixf4 GlModelview(Calls calls) {
    gl::glMatrixMode(GL_MODELVIEW);
    // The push and the pop below leave the modelview stack as it was, so one case can't leak into
    // the next. The matrix mode stays GL_MODELVIEW.
    gl::glPushMatrix();
    gl::glLoadIdentity();
    calls();
    TGLMatrixf4 result;
    gl::glGetFloatv(GL_MODELVIEW_MATRIX, result.Data());
    gl::glPopMatrix();
    return result;
  }

  static void ExpectMatrixNear(const TGLMatrixf4& actual, const TGLMatrixf4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.elements[i], expected.elements[i], 1e-5f) << "element " << i;
  }
};

TEST_F(GlMathMesa, RotateMatchesGlRotatef) {
  struct Case {
    TGLVectorf3 axis;
    float angle;
  } const cases[] = {{{0, 0, 1}, 90}, {{0, 0, 2}, 90}, {{1, 0, 0}, -30}, {{1, 2, 3}, 37.5f},
                     {{-0.3f, 0.8f, 0.1f}, 200}, {{0, 1, 0}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis.x << ' ' << c.axis.y << ' ' << c.axis.z << " by " << c.angle);
    // glRotatef takes the angle first and normalises the axis, so {0, 0, 2} by 90 must give the
    // same matrix as {0, 0, 1} by 90.
    const TGLMatrixf4 expected = GlModelview([&] { gl::glRotatef(c.angle, c.axis.x, c.axis.y, c.axis.z); });
    ExpectMatrixNear(MatrixRotate(c.axis, c.angle), expected);
  }
}

TEST_F(GlMathMesa, ProductMatchesGlMultMatrixf) {
  const TGLMatrixf4 a = MatrixMult(MatrixTranslate({1, -2, 3}), MatrixRotate({1, 1, 0}, 45));
  const TGLMatrixf4 b = MatrixMult(MatrixScale({2, 0.5f, 3}), MatrixRotate({0, 0, 1}, -60));
  // glMultMatrixf multiplies on the right: identity, then a, then a * b. Swapping the two calls
  // would give b * a.
  const TGLMatrixf4 expected = GlModelview([&] {
    gl::glMultMatrixf(a.Data());
    gl::glMultMatrixf(b.Data());
  });
  ExpectMatrixNear(MatrixMultOp(a, b), expected);
  const TGLMatrixf4 translateScale = GlModelview([] {
    gl::glTranslatef(1, 2, 3);
    gl::glScalef(4, 5, 6);
  });
  ExpectMatrixNear(MatrixTranslate({1, 2, 3}) * MatrixScale({4, 5, 6}), translateScale);
}

}  // namespace
}  // namespace tsq
