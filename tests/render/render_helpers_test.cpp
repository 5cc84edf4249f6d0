// The GL drawing helpers of the item renderers, in the GUI test context.
#include "render/render_helpers.h"

#include <gtest/gtest.h>

#include "gl/gl_error.h"
#include "tests/gl/gl_test_fixture.h"

namespace tsq {
namespace {

// Stands in for a 2D item: the helpers only read its texture name and texture settings.
struct TFakeItem {
  // Stays 0 until a test fills it with glGenTextures, and the test that does so deletes the name
  // itself.
  GLuint texture = 0;
  GLuint GetTextureID() const { return texture; }
  GLenum TextureMinFilter() const { return GL_NEAREST_MIPMAP_LINEAR; }
  // This filter and the two wrap modes differ from GL's defaults (GL_LINEAR, GL_REPEAT), and S
  // differs from T, so a setting left out or a swapped pair shows up.
  GLenum TextureMagFilter() const { return GL_NEAREST; }
  GLenum TextureWrapS() const { return GL_CLAMP_TO_EDGE; }
  GLenum TextureWrapT() const { return GL_MIRRORED_REPEAT; }
};

class RenderHelpers : public TglTestFixture {
protected:
  using TGLMatrix = std::array<float, 16>;

  static GLint Integer(GLenum name) {
    GLint value = 0;
    gl::glGetIntegerv(name, &value);
    return value;
  }
  // Reads from whichever texture is bound at the time, so call it before the texture under test is
  // unbound.
  static GLint TextureParameter(GLenum name) {
    GLint value = 0;
    gl::glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
  // GL returns the matrix column by column: a translation stands in elements 12 to 14.
  static TGLMatrix Matrix(GLenum name) {
    TGLMatrix m{};
    gl::glGetFloatv(name, m.data());
    return m;
  }
};

TEST_F(RenderHelpers, UnitOrthoIsPushedAndPoppedAgain) {
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glLoadIdentity();
  gl::glTranslatef(5, 6, 7);
  // Both matrices start away from identity, so a reset instead of a restore would be noticed.
  // Projection is left as the current mode, so the GL_MODELVIEW expected after BeginUnitOrtho must
  // come from the helper.
  gl::glMatrixMode(GL_PROJECTION);
  gl::glLoadIdentity();
  gl::glScalef(3, 3, 3);
  const auto modelview = Matrix(GL_MODELVIEW_MATRIX);
  const auto projection = Matrix(GL_PROJECTION_MATRIX);

  BeginUnitOrtho();
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  const auto ortho = Matrix(GL_PROJECTION_MATRIX);
  // glOrtho(0, 1, 0, 1, -1, 1): x and y scaled by 2 and moved by -1, z mirrored.
  const TGLMatrix expectedOrtho{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(ortho[i], expectedOrtho[i]) << "element " << i;
  const auto identity = Matrix(GL_MODELVIEW_MATRIX);
  // Elements 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(identity[i], i % 5 == 0 ? 1 : 0) << "element " << i;

  EndUnitOrtho();
  // The mode current before BeginUnitOrtho, projection here, is not brought back: callers end up
  // in modelview mode.
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  // Popped matrices are compared exactly because they are stored values, not computed ones.
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_NO_THROW(CheckGLError());
}

TEST_F(RenderHelpers, ItemTextureIsBoundWithTheItemsSettings) {
  TFakeItem item;
  gl::glGenTextures(1, &item.texture);
  BindItemTexture(&item);
  EXPECT_TRUE(gl::glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), item.texture);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);

  UnbindItemTexture();
  EXPECT_FALSE(gl::glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  gl::glDeleteTextures(1, &item.texture);
}

TEST_F(RenderHelpers, NoItemChangesNoState) {
  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  // With a texture bound beforehand, a helper that bound 0 for a missing item would fail the
  // binding check below.
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  const GLint minFilter = TextureParameter(GL_TEXTURE_MIN_FILTER);
  // A typed null pointer and a bare nullptr have different types, so both forms must compile and
  // leave the state alone.
  BindItemTexture(static_cast<const TFakeItem*>(nullptr));
  BindItemTexture(nullptr);
  EXPECT_FALSE(gl::glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), texture);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), minFilter);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glDeleteTextures(1, &texture);
}

TEST_F(RenderHelpers, ClearColorBufferClearsColourToTransparentBlackOnly) {
  gl::glClearColor(1, 1, 1, 1);
  // GL's default clear depth is 1, so 0.25 reveals a reset as well as a change.
  gl::glClearDepth(0.25);
  ClearColorBuffer();
  // Starts at ones so that a query that wrote nothing could not pass for black.
  GLfloat colour[4] = {1, 1, 1, 1};
  gl::glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
  for (float channel : colour) EXPECT_EQ(channel, 0);
  GLfloat depth = 0;
  gl::glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
  EXPECT_FLOAT_EQ(depth, 0.25f) << "only the colour buffer's clear state is touched";
}

}  // namespace
}  // namespace tsq
