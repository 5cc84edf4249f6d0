// Array buffers, blend modes and checked GL calls in a real context.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/gl/fake_entry_point.h"
#include "gl/array_buffer.h"
#include "gl/blend_mode.h"
#include "gl/gl_error.h"
#include "gl_test_fixture.h"

namespace tsq {
namespace {

using ArrayBufferMesa = TglTestFixture;

TEST_F(ArrayBufferMesa, UploadReadsBackFromGl) {
  const float quad[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  TglcArrayBuffer buffer(GL_ARRAY_BUFFER);
  ASSERT_NE(buffer.ID(), 0u);
  EXPECT_EQ(buffer.DataCount(), 0);
  EXPECT_EQ(buffer.DataSize(), 0);
  // Four elements of 8 bytes: DataSize is the size of one element, so GL holds 4 * 8 = 32 bytes.
  buffer.BufferData(4, 8, GL_STATIC_DRAW, quad);
  EXPECT_EQ(buffer.DataCount(), 4);
  EXPECT_EQ(buffer.DataSize(), 8);
  EXPECT_EQ(buffer.Usage(), GLenum(GL_STATIC_DRAW));

  GLint bound = 0, size = 0, usage = 0;
  gl::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), buffer.ID()) << "the buffer stays bound after the upload";
  gl::glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  gl::glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
  EXPECT_EQ(size, 32);
  EXPECT_EQ(GLenum(usage), GLenum(GL_STATIC_DRAW));
  float readBack[4][2] = {};
  gl::glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(readBack), readBack);
  EXPECT_EQ(std::memcmp(readBack, quad, sizeof(quad)), 0);

  buffer.Unbind();
  gl::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
}

TEST_F(ArrayBufferMesa, MapsTheUploadAndAnEmptyBufferNot) {
  TglcArrayBuffer buffer(GL_ELEMENT_ARRAY_BUFFER);
  buffer.Bind();
  EXPECT_EQ(buffer.MapBuffer(GL_READ_ONLY), nullptr) << "nothing uploaded yet";
  // Starts at 1 so that the GL_FALSE below is GL's answer and not the initial value.
  GLint mapped = 1;
  gl::glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_MAPPED, &mapped);
  EXPECT_EQ(mapped, GL_FALSE);

  const std::array<GLuint, 6> indices{0, 1, 2, 0, 2, 3};
  buffer.BufferData(6, 4, GL_STATIC_DRAW, indices.data());
  void* memory = buffer.MapBuffer(GL_READ_WRITE);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(std::memcmp(memory, indices.data(), sizeof(indices)), 0);
  // Changes the last of the six indices; the read-back finds it at byte 5 * 4 = 20 once the buffer
  // is unmapped.
  static_cast<GLuint*>(memory)[5] = 7;
  buffer.UnmapBuffer();
  GLuint last = 0;
  gl::glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 20, 4, &last);
  EXPECT_EQ(last, 7u);
}

// BufferData stores the counts and the usage even when GL refuses them, so after an exception the
// getters describe the attempted upload, not what GL holds.
TEST_F(ArrayBufferMesa, RefusedUploadRaisesAndKeepsTheNewCounts) {
  TglcArrayBuffer buffer(GL_ARRAY_BUFFER);
  try {
    buffer.BufferData(2, 4, GL_TEXTURE_2D, nullptr);  // no usage hint
    FAIL() << "no exception";
  } catch (const EOpenGL& e) {
    EXPECT_EQ(e.ErrorCode(), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(e.Message(), "invalid enumerant");
  }
  EXPECT_EQ(buffer.DataCount(), 2);
  EXPECT_EQ(buffer.DataSize(), 4);
  EXPECT_EQ(buffer.Usage(), GLenum(GL_TEXTURE_2D));
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR)) << "the error was taken off";
}

// An error already pending must be cleared before the upload's own check, or the leftover
// GL_INVALID_ENUM would be raised for a valid call.
TEST_F(ArrayBufferMesa, AnEarlierErrorIsNotBlamedOnTheUpload) {
  TglcArrayBuffer buffer(GL_ARRAY_BUFFER);
  gl::glEnable(0xFFFF);  // leaves GL_INVALID_ENUM pending
  const float data[2] = {1, 2};
  EXPECT_NO_THROW(buffer.BufferData(1, 8, GL_DYNAMIC_DRAW, data));
}

// Shared with the fake below, a plain function that has no other way to hand the size to the test.
GLsizeiptr uploadedSize = 0;
void APIENTRY RecordingBufferData(GLenum, GLsizeiptr size, const void*, GLenum) { uploadedSize = size; }

// A product past 2^31 must reach GL whole: a wrapped 32-bit size would upload a fraction of the
// caller's data and report success. Making such a buffer for real would take gigabytes.
TEST_F(ArrayBufferMesa, LargeUploadSizeIsNotWrapped) {
  TglcArrayBuffer buffer(GL_ARRAY_BUFFER);
  // The fake takes the place of glBufferData, so the size GL would receive is recorded and no
  // memory is asked for.
  TScopedFakeEntryPoint<decltype(::glBufferData)> bufferData{gl::glBufferData, &RecordingBufferData};
  // 65537 * 65537 is 4295098369; cut to 32 bits it would be 131073.
  buffer.BufferData(65537, 65537, GL_STATIC_DRAW, nullptr);
  EXPECT_EQ(uploadedSize, GLsizeiptr(65537) * 65537);
  // The plain product of -2 and -8 is 16, which GL would take as a valid size, so the sign has to
  // be kept.
  buffer.BufferData(-2, -8, GL_STATIC_DRAW, nullptr);
  EXPECT_LT(uploadedSize, 0) << "negative counts must stay an error for GL";
}

// ApplyBlendMode sets only the factors; a caller has to enable GL_BLEND itself. GL_ONE, GL_ZERO
// for bmNone gives the source colour unchanged, the same as no blending.
TEST_F(ArrayBufferMesa, BlendModeSetsItsFactorPairWithoutEnablingBlending) {
  const std::pair<TglcBlendMode, std::array<GLenum, 2>> cases[] = {
      {TglcBlendMode::bmAlphaBlend, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
      {TglcBlendMode::bmAdditiveAlphaBlend, {GL_SRC_ALPHA, GL_ONE}},
      {TglcBlendMode::bmAdditiveBlend, {GL_ONE, GL_ONE}},
      {TglcBlendMode::bmNone, {GL_ONE, GL_ZERO}},
  };
  for (const auto& [mode, factors] : cases) {
    ApplyBlendMode(mode);
    GLint source = 0, destination = 0;
    gl::glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    gl::glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(GLenum(source), factors[0]) << TutlEnumHelper<TglcBlendMode>::ToString(mode);
    EXPECT_EQ(GLenum(destination), factors[1]) << TutlEnumHelper<TglcBlendMode>::ToString(mode);
    EXPECT_FALSE(gl::glIsEnabled(GL_BLEND));
  }
}

}  // namespace
}  // namespace tsq
