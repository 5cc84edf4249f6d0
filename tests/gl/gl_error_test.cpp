/*
 * Checks how a pending GL error turns into an EOpenGL exception, and that TglcArrayBuffer refuses
 * to be built without buffer object support. The error tests fill pendingErrors, and CheckGLError
 * then reads it through the fake glGetError installed by the fixture. The buffer test clears the
 * capability flags and counts calls to a fake glGenBuffers.
 */
#include "gl/gl_error.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "tests/gl/fake_entry_point.h"
#include "gl/array_buffer.h"
#include "gl/gl_loader.h"

namespace tsq {
namespace {

// Mesa does not run out of memory on demand: a fake error queue stands in for the driver's.
std::deque<GLenum> pendingErrors;

// Hands out the oldest error and removes it; an empty queue reads as GL_NO_ERROR.
GLenum APIENTRY FakeGetError() {
  if (pendingErrors.empty()) return GL_NO_ERROR;
  const GLenum error = pendingErrors.front();
  pendingErrors.pop_front();
  return error;
}

class GlErrorTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitOpenGL();
    pendingErrors.clear();
    // Installed after InitOpenGL, so loading the libraries cannot replace the fake.
    getError_.emplace(gl::glGetError, &FakeGetError);
  }
  std::optional<TScopedFakeEntryPoint<GLenum()>> getError_;
};

TEST_F(GlErrorTest, RaisesThePendingErrorWithGluText) {
  pendingErrors = {GL_OUT_OF_MEMORY};
  try {
    CheckGLError();
    FAIL() << "no exception";
  } catch (const EOpenGL& e) {
    EXPECT_EQ(e.ErrorCode(), GLenum(0x0505));
    EXPECT_STREQ(e.ClassName(), "EOpenGL");
    // The expected text comes from GLU, so a missing library is reported here and not as a wrong
    // message.
    ASSERT_TRUE(gl::gluErrorString) << "GLU did not load";
    EXPECT_EQ(e.Message(), "out of memory");
  }
}

TEST_F(GlErrorTest, FetchesOneErrorPerCall) {
  // The first call takes GL_INVALID_ENUM, the second GL_INVALID_VALUE, and the third finds the
  // queue empty.
  pendingErrors = {GL_INVALID_ENUM, GL_INVALID_VALUE};
  EXPECT_THROW(CheckGLError(), EOpenGL);
  try {
    CheckGLError();
    FAIL() << "second error not raised";
  } catch (const EOpenGL& e) {
    EXPECT_EQ(e.ErrorCode(), GLenum(GL_INVALID_VALUE));
  }
  EXPECT_NO_THROW(CheckGLError());
}

TEST_F(GlErrorTest, KeepsTheCodeWithoutGlu) {
  // With no gluErrorString the message falls back to the code as four hex digits:
  // GL_STACK_OVERFLOW is 0x0503.
  TScopedFakeEntryPoint<decltype(::gluErrorString)> noGlu{gl::gluErrorString, nullptr};
  pendingErrors = {GL_STACK_OVERFLOW};
  try {
    CheckGLError();
    FAIL() << "no exception";
  } catch (const EOpenGL& e) {
    EXPECT_EQ(e.ErrorCode(), GLenum(GL_STACK_OVERFLOW));
    EXPECT_EQ(e.Message(), "OpenGL error 0x0503");
  }
}

int genBuffersCalls = 0;
void APIENTRY CountingGenBuffers(GLsizei, GLuint*) { ++genBuffersCalls; }

// The check comes before any GL call, so it holds without a context too.
TEST(ArrayBufferSupport, WithoutBufferObjectsOrGl20NoBufferIsMade) {
  TScopedFlag noVbo{gl::GL_ARB_vertex_buffer_object, false};
  TScopedFlag noGl20{gl::GL_VERSION_2_0, false};
  // Buffer objects entered core OpenGL in 1.5, so version 1.4 alone must not be enough.
  TScopedFlag gl14{gl::GL_VERSION_1_4, true};
  TScopedFakeEntryPoint<void(GLsizei, GLuint*)> genBuffers{gl::glGenBuffers, &CountingGenBuffers};
  genBuffersCalls = 0;
  try {
    TglcArrayBuffer buffer(GL_ARRAY_BUFFER);
    FAIL() << "no exception";
  } catch (const EglcArrayBuffer& e) {
    EXPECT_EQ(e.Message(), "Create - VertexBuffer: not supported");
  }
  // Zero calls prove that the constructor threw before asking the driver for a buffer name.
  EXPECT_EQ(genBuffersCalls, 0);
}

}  // namespace
}  // namespace tsq
