// Framebuffer objects and their buffers against Mesa.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/logger.h"
#include "gl/frame_buffer_object.h"
#include "gl/gl_error.h"
#include "tests/gl/gl_test_fixture.h"

namespace tsq {
namespace {

using TFrameBufferTest = TglTestFixture;

GLint BoundFramebuffer() {
  // Starts at -1 because 0 is a real answer, the default framebuffer; a failed query thus cannot
  // pass for it.
  GLint name = -1;
  gl::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
  return name;
}

// Asks GL itself for the size of level 0, not the wrapper's stored one. It leaves no 2D texture
// bound.
std::array<GLint, 2> TextureSize(GLuint texture) {
  std::array<GLint, 2> size{};
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
  gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  return size;
}

// Catches just the given exception type. Any other type leaves the function, so a test also fails
// when the right message comes with the wrong class.
template <class E>
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "no exception";
}

TEST_F(TFrameBufferTest, RenderingIntoTheTextureAndReadingItBack) {
  TglcFrameBufferObject fbo;
  auto* texture = new TglcTextureBuffer(GL_RGBA, GL_RGBA8);
  // With true the framebuffer takes ownership of the texture, so the test uses the raw pointer but
  // never deletes it.
  fbo.AddBuffer(texture, GL_COLOR_ATTACHMENT0, true);
  fbo.SetSize(16, 8);
  // An odd viewport set beforehand, so that both the switch to 16 x 8 in Bind(true) and the return
  // to 5 x 5 in Unbind(true) can be seen.
  gl::glViewport(0, 0, 5, 5);
  fbo.Bind(true);
  EXPECT_EQ(gl::glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  GLint viewport[4] = {};
  gl::glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 16);
  EXPECT_EQ(viewport[3], 8);
  gl::glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  gl::glClear(GL_COLOR_BUFFER_BIT);
  gl::glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
  gl::glRectf(-1.0f, -1.0f, 0.0f, 1.0f);  // left half yellow
  fbo.Unbind(true);
  EXPECT_EQ(BoundFramebuffer(), 0);
  gl::glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 5);  // restored

  std::vector<uint8_t> pixels(16 * 8 * 4);
  texture->Bind(false);
  gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  texture->Unbind(false);
  auto at = [&](int x, int y) {
    // Four bytes a pixel and 16 pixels a row: the pixel at (2, 4) starts at byte 264 in the yellow
    // half, the one at (13, 4) at byte 308 in the blue half.
    const uint8_t* p = &pixels[size_t((y * 16 + x) * 4)];
    return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(2, 4), (std::array<uint8_t, 4>{255, 255, 0, 255}));
  EXPECT_EQ(at(13, 4), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TFrameBufferTest, ResizingKeepsTheAttachmentsAndTheTextureName) {
  TglcFrameBufferObject fbo;
  auto* texture = new TglcTextureBuffer(GL_RGBA, GL_RGBA8);
  fbo.AddBuffer(texture, GL_COLOR_ATTACHMENT0, true);
  EXPECT_EQ(texture->Width(), 64);
  const GLuint name = texture->ID();
  fbo.SetSize(32, 16);
  // The storage is replaced under the same name. A new name would leave the framebuffer attached
  // to the old texture, which the attachment query below would show.
  EXPECT_EQ(texture->ID(), name);
  EXPECT_EQ(TextureSize(name), (std::array<GLint, 2>{32, 16}));
  fbo.Bind(false);
  GLint attached = 0;
  gl::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ(GLuint(attached), name);
  EXPECT_EQ(gl::glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  fbo.Unbind(false);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TFrameBufferTest, DrawBuffersFollowTheOrderOfAdding) {
  TglcFrameBufferObject fbo;
  // Attachment 1 is added before attachment 0 on purpose. Shader output 0 therefore goes to
  // attachment 1, and reading uses it as well; the depth buffer takes no place in the list.
  fbo.AddBuffer(new TglcTextureBuffer(GL_RGBA, GL_RGBA8), GL_COLOR_ATTACHMENT1, true);
  fbo.AddBuffer(new TglcTextureBuffer(GL_RGBA, GL_RGBA8), GL_COLOR_ATTACHMENT0, true);
  fbo.AddBuffer(new TglcRenderBuffer(GL_DEPTH_COMPONENT24), GL_DEPTH_ATTACHMENT, true);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));  // no read buffer the framebuffer cannot have
  fbo.Bind(false);
  GLint first = 0, second = 0, third = 0, read = 0;
  gl::glGetIntegerv(GL_DRAW_BUFFER0, &first);
  gl::glGetIntegerv(GL_DRAW_BUFFER1, &second);
  gl::glGetIntegerv(GL_DRAW_BUFFER2, &third);
  gl::glGetIntegerv(GL_READ_BUFFER, &read);
  EXPECT_EQ(first, GL_COLOR_ATTACHMENT1);
  EXPECT_EQ(second, GL_COLOR_ATTACHMENT0);
  EXPECT_EQ(third, GL_NONE);
  EXPECT_EQ(read, GL_COLOR_ATTACHMENT1);
  EXPECT_EQ(gl::glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  fbo.Unbind(false);
}

TEST_F(TFrameBufferTest, ADepthOnlyFramebufferNeitherDrawsNorReadsColour) {
  TglcFrameBufferObject fbo;
  fbo.AddBuffer(new TglcRenderBuffer(GL_DEPTH_COMPONENT24), GL_DEPTH_ATTACHMENT, true);
  fbo.Bind(false);
  GLint draw = -1, read = -1;
  gl::glGetIntegerv(GL_DRAW_BUFFER, &draw);
  gl::glGetIntegerv(GL_READ_BUFFER, &read);
  // Older GL rules call a framebuffer incomplete when its draw or read buffer names an attachment
  // with no image, so both have to be GL_NONE here.
  EXPECT_EQ(draw, GL_NONE);
  EXPECT_EQ(read, GL_NONE);
  EXPECT_EQ(gl::glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  fbo.Unbind(false);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TFrameBufferTest, RefusalsLeaveEverythingAsItWas) {
  TglcFrameBufferObject fbo;
  // A local object, so it is added without ownership; the framebuffer must not delete it. It is
  // also destroyed before fbo, and the RemoveBuffer call at the end of the test takes it out of
  // the list before that happens.
  TglcTextureBuffer texture(GL_RGBA, GL_RGBA8);
  fbo.AddBuffer(&texture, GL_COLOR_ATTACHMENT0, false);
  EXPECT_EQ(MessageOf<EglcFrameBufferObject>([&] { fbo.SetSize(0, 10); }), "invalid width or height");
  EXPECT_EQ(fbo.Width(), 64);
  EXPECT_EQ(fbo.Height(), 64);
  TglcTextureBuffer second(GL_RGBA, GL_RGBA8);
  EXPECT_EQ(MessageOf<EglcFrameBufferObject>([&] { fbo.AddBuffer(&second, GL_COLOR_ATTACHMENT0, false); }),
            "attachment already assigned");
  EXPECT_EQ(MessageOf<EglcFrameBufferObject>([&] { fbo.AddBuffer(nullptr, GL_COLOR_ATTACHMENT1, false); }),
            "invalid buffer");
  EXPECT_EQ(fbo.GetBufferCount(), 1);
  // RemoveBuffer returns the index the buffer had, or -1 for a buffer that is not attached, and
  // does not throw. Access by index does throw.
  EXPECT_EQ(fbo.RemoveBuffer(&second), -1);
  EXPECT_EQ(fbo.GetBufferCount(), 1);
  EXPECT_EQ(MessageOf<EglcFrameBufferObject>([&] { fbo.GetBuffer(1); }), "Index out of Bounds: 1");
  EXPECT_EQ(fbo.GetAttachment(0), GLenum(GL_COLOR_ATTACHMENT0));
  EXPECT_EQ(MessageOf<EglcFrameBufferObject>([&] { fbo.GetAttachment(1); }), "Index out of Bounds: 1");
  EXPECT_EQ(MessageOf<EglcFrameBufferObject>([&] { fbo.DeleteBuffer(-1); }), "Index out of Bounds: -1");
  EXPECT_EQ(MessageOf<EglcTextureBuffer>([&] { texture.SetSize(10, 0); }), "invalid width or height");
  EXPECT_EQ(texture.Width(), 64);
  TglcRenderBuffer depth(GL_DEPTH_COMPONENT24);
  EXPECT_EQ(MessageOf<EglcRenderBuffer>([&] { depth.SetSize(-1, 5); }), "invalid width or height");
  // Not owned: removing detaches and keeps the buffer alive.
  EXPECT_EQ(fbo.RemoveBuffer(&texture), 0);
  EXPECT_TRUE(gl::glIsTexture(texture.ID()));
}

TEST_F(TFrameBufferTest, OwnedBuffersDieWithTheFramebuffer) {
  GLuint name = 0;
  {
    TglcFrameBufferObject fbo;
    auto* texture = new TglcTextureBuffer(GL_RGBA, GL_RGBA8);
    name = texture->ID();
    fbo.AddBuffer(texture, GL_COLOR_ATTACHMENT0, true);
    EXPECT_TRUE(gl::glIsTexture(name));
  }
  EXPECT_FALSE(gl::glIsTexture(name));
  // A framebuffer that does not own its buffers neither sizes nor frees them.
  TglcTextureBuffer texture(GL_RGB, GL_RGB8);
  {
    // The false given to the constructor outweighs the true given to AddBuffer: the texture keeps
    // its 64 pixels when the framebuffer is 8 or 4 wide, and it outlives the framebuffer.
    TglcFrameBufferObject fbo(false);
    fbo.SetSize(8, 8);
    fbo.AddBuffer(&texture, GL_COLOR_ATTACHMENT0, true);
    EXPECT_EQ(texture.Width(), 64);
    fbo.SetSize(4, 4);
    EXPECT_EQ(texture.Width(), 64);
  }
  EXPECT_TRUE(gl::glIsTexture(texture.ID()));
}

// The texture or render buffer names that exist among the first few hundred.
std::vector<GLuint> LivingNames(GLboolean (*isName)(GLuint)) {
  std::vector<GLuint> names;
  // Starts at 1 because 0 never names an object. The scan relies on the driver handing out small
  // names; one above 511 would go unseen.
  for (GLuint name = 1; name < 512; ++name)
    if (isName(name)) names.push_back(name);
  return names;
}

// The gl:: entry points are objects that hold a replaceable address, as the Set call further down
// shows. These wrappers give LivingNames the plain function pointer it takes.
GLboolean IsTexture(GLuint name) { return gl::glIsTexture(name); }
GLboolean IsRenderbuffer(GLuint name) { return gl::glIsRenderbuffer(name); }

// When a constructor throws, the destructor of that class does not run, so the constructor itself
// must free the name it generated. Comparing the living names before and after shows whether it
// did.
TEST_F(TFrameBufferTest, ABufferWhoseStorageFailsReleasesItsName) {
  const std::vector<GLuint> textures = LivingNames(&IsTexture);
  const std::vector<GLuint> renderbuffers = LivingNames(&IsRenderbuffer);
  constexpr GLenum kNoFormat = 0x1234;
  EXPECT_THROW(TglcTextureBuffer(GL_RGBA, kNoFormat), EOpenGL);
  // Braces are needed: with parentheses this statement would declare a variable called kNoFormat
  // and construct nothing from the constant.
  EXPECT_THROW(TglcRenderBuffer{kNoFormat}, EOpenGL);
  EXPECT_EQ(LivingNames(&IsTexture), textures);
  EXPECT_EQ(LivingNames(&IsRenderbuffer), renderbuffers);
}

// Collects the warnings logged during its life. The logger is given a pointer to this object, so
// the destructor must unregister it, with the same level as it registered.
class TWarningLog : public IutlLogConsumer {
public:
  TWarningLog() { Logger().RegisterConsumer(this, TutlLogLevel::llWarning); }
  ~TWarningLog() override { Logger().UnregisterConsumer(this, TutlLogLevel::llWarning); }
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message, TDateTime) override {
    lines.push_back(message);
  }
  std::vector<std::string> lines;
};

TEST_F(TFrameBufferTest, AnIncompleteFramebufferIsLoggedOnceWhenBoundForDrawing) {
  TWarningLog log;
  TglcFrameBufferObject fbo;
  // A depth texture cannot serve as a colour attachment, which makes the framebuffer incomplete
  // without any failure in the wrapper.
  fbo.AddBuffer(new TglcTextureBuffer(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24), GL_COLOR_ATTACHMENT0, true);
  EXPECT_TRUE(log.lines.empty()) << "building the framebuffer is no drawing";
  fbo.Bind(true);
  fbo.Unbind(true);
  fbo.Bind(false);
  fbo.Unbind(false);
  // Two binds, with and without the viewport, give one warning, since a warning for each bind
  // would flood the log of a program that draws every frame.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], Format("framebuffer %d is incomplete, nothing is drawn into it: "
                                 "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT (0x8cd6)",
                                 fbo.ID()));
  // Complete again, then broken again: logged again.
  fbo.DeleteBuffer(0);
  fbo.AddBuffer(new TglcTextureBuffer(GL_RGBA, GL_RGBA8), GL_COLOR_ATTACHMENT0, true);
  // A bind while the framebuffer is complete logs nothing but ends the silence, so the next break
  // is reported anew.
  fbo.Bind(false);
  fbo.Unbind(false);
  EXPECT_EQ(log.lines.size(), 1u);
  fbo.AddBuffer(new TglcTextureBuffer(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24), GL_COLOR_ATTACHMENT1, true);
  fbo.Bind(false);
  fbo.Unbind(false);
  EXPECT_EQ(log.lines.size(), 2u);
  // Takes away any GL error that the deliberately wrong attachments left behind.
  gl::glGetError();
}

// The counter and the saved address are globals because the fake is a plain function pointer and
// cannot capture anything.
std::atomic<int> texImageCalls{0};
void* realTexImage2D = nullptr;
void CountingTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                        GLenum format, GLenum type, const void* data) {
  ++texImageCalls;
  // Passes the call on to the driver, so the texture really gets its storage and just the counting
  // is added.
  reinterpret_cast<decltype(&CountingTexImage2D)>(realTexImage2D)(target, level, internalFormat, w, h, border,
                                                                  format, type, data);
}

TEST_F(TFrameBufferTest, ResizingToTheCurrentSizeMakesNoGLCall) {
  TglcTextureBuffer texture(GL_RGBA, GL_RGBA8);
  // The texture is created before the swap, so its first allocation is not counted. The real
  // address is put back before the checks.
  realTexImage2D = gl::glTexImage2D.Address();
  gl::glTexImage2D.Set(&CountingTexImage2D);
  texImageCalls = 0;
  // 64 x 64 is the size a new buffer already has.
  texture.SetSize(64, 64);
  const int afterSameSize = texImageCalls;
  texture.SetSize(32, 32);
  gl::glTexImage2D.SetAddress(realTexImage2D);
  EXPECT_EQ(afterSameSize, 0);
  EXPECT_EQ(texImageCalls, 1);
}

TEST_F(TFrameBufferTest, AStorageErrorRaisesEOpenGLWithTheNewSizeStored) {
  TglcTextureBuffer texture(GL_RGBA, GL_RGBA8);
  GLint maxSize = 0;
  gl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Clears an earlier error, so that the one caught below can come only from the resize.
  gl::glGetError();
  try {
    texture.SetSize(maxSize * 2, 4);
    FAIL() << "no exception";
  } catch (const EOpenGL& e) {
    EXPECT_EQ(e.ErrorCode(), GLenum(GL_INVALID_VALUE));
  }
  // The new size is stored before GL is asked for the storage. After a failure Width thus reports
  // the requested size, not the size of the texture.
  EXPECT_EQ(texture.Width(), maxSize * 2);
  // An error left by someone else is not blamed on the next resize.
  gl::glBindTexture(0x1234, 0);  // GL_INVALID_ENUM
  // SetSize must empty the error flag before its own GL call, or the invalid target above would be
  // reported as a failed resize. The call also shows that the texture is still usable after the
  // earlier failure.
  EXPECT_NO_THROW(texture.SetSize(8, 8));
}

}  // namespace
}  // namespace tsq
