// The loader against the real Mesa library: a bare GLX context on an X window, no toolkit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "gl/gl_loader.h"
#include "gl/gl_name_tables.h"
#include "gl/glx_entry_points.h"

namespace tsq {
namespace {

// One connection for the whole test process, never closed: closing the last connection with a
// GLX context unloads Mesa's driver, and what the driver keeps for the process would then be
// reported as leaks of a module that is gone, which no suppression can name.
Display* ProcessDisplay() {
  // Opened on the first call only. A null result is kept as well, so a display that failed to open
  // is not tried again by later tests.
  static Display* const display = XOpenDisplay(nullptr);
  return display;
}

// Gives each test its own window and current GL context on the shared connection. The steps depend
// on each other: the visual decides the colormap and the window's depth, and the context must be
// current before the driver can be queried.
class BareGlxContext : public ::testing::Test {
protected:
  void SetUp() override {
    display_ = ProcessDisplay();
    // An unset DISPLAY skips the test, while a DISPLAY that is set but cannot be opened fails it
    // on the next line.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: set DISPLAY or run under xvfb-run";
    ASSERT_NE(display_, nullptr) << "the display " << std::getenv("DISPLAY") << " cannot be opened";
    ASSERT_TRUE(InitOpenGL(kLibGL, kLibGLU));
    // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, the sizes are pairs asking for at least 8 bits,
    // and None ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    visual_ = gl::glXChooseVisual(display_, DefaultScreen(display_), attributes);
    ASSERT_NE(visual_, nullptr);
    const Window root = RootWindow(display_, visual_->screen);
    XSetWindowAttributes wa{};
    // The chosen visual may differ from the root window's. X then rejects a window that inherits
    // its parent's colormap, so one is made for this visual.
    wa.colormap = colormap_ = XCreateColormap(display_, root, visual_->visual, AllocNone);
    window_ = XCreateWindow(display_, root, 0, 0, 32, 32, 0, visual_->depth, InputOutput, visual_->visual,
                            CWColormap, &wa);
    context_ = gl::glXCreateContext(display_, visual_, nullptr, True);
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(gl::glXMakeCurrent(display_, window_, context_));
    // glGetString answers only while a context is current, so the driver is read last.
    ReadImplementationProperties();
    ReadExtensions();
  }
  // GoogleTest calls this even after SetUp failed or skipped, so each resource is released only if
  // it was obtained.
  void TearDown() override {
    if (!display_) return;
    if (context_) {
      // A context destroyed while current lives on until it is released, so it is detached first.
      gl::glXMakeCurrent(display_, None, nullptr);
      gl::glXDestroyContext(display_, context_);
    }
    if (window_) XDestroyWindow(display_, window_);
    if (colormap_) XFreeColormap(display_, colormap_);
    if (visual_) XFree(visual_);
    // Waits until the server has handled the requests above, so an X error from them surfaces in
    // this test and not in the next.
    XSync(display_, False);
  }

  Display* display_ = nullptr;
  XVisualInfo* visual_ = nullptr;
  Colormap colormap_ = 0;
  Window window_ = 0;
  GLXContext context_ = nullptr;
};

TEST_F(BareGlxContext, ReadsVersionFourFive) {
  int major = 0, minor = 0;
  ParseVersionString(reinterpret_cast<const char*>(gl::glGetString(GL_VERSION)), major, minor);
  // The minor version is a single digit, so 4.5 becomes 45 without ambiguity. The test requires
  // exactly this version from the driver.
  EXPECT_EQ(major * 10 + minor, 45);
  EXPECT_TRUE(gl::GL_VERSION_1_0);
  EXPECT_TRUE(gl::GL_VERSION_3_3);
  EXPECT_TRUE(gl::GL_VERSION_4_5);
  EXPECT_TRUE(gl::GLU_VERSION_1_3);
}

// Splits at blanks and drops empty pieces. For "a  b" the pieces are "a", an empty one at index 2,
// where start equals end, and "b".
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.insert(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

TEST_F(BareGlxContext, SetsExactlyTheExtensionsMesaLists) {
  std::set<std::string> listed;
  GLint count = 0;
  gl::glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) listed.insert(reinterpret_cast<const char*>(gl::glGetStringi(GL_EXTENSIONS, i)));
  // If the driver listed next to nothing, the comparison below would also accept a loader that
  // sets no flags.
  ASSERT_GT(listed.size(), 100u);
  // GLX extensions are listed only in GLX's own string, never among the GL extensions.
  const std::set<std::string> glxListed = Words(gl::glXQueryExtensionsString(display_, DefaultScreen(display_)));
  ASSERT_EQ(glxListed.count("GLX_ARB_create_context"), 1u);
  for (const auto& f : gl::ExtensionFlags()) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    const bool glx = std::string(f.name).rfind("GLX_", 0) == 0;
    // Works in both directions: a listed name must set its flag, and an unlisted one must leave it
    // clear.
    EXPECT_EQ(bool(*f.flag), listed.count(f.name) == 1 || (glx && glxListed.count(f.name) == 1)) << f.name;
  }
  EXPECT_TRUE(gl::GL_ARB_framebuffer_object);
  EXPECT_TRUE(gl::GL_EXT_texture_filter_anisotropic);
  EXPECT_TRUE(gl::GLX_ARB_create_context);
  // One blank is added on either side, so the first and last names are delimited like those
  // between them.
  EXPECT_EQ(ReadGLXExtensionString(), " " + std::string(gl::glXQueryExtensionsString(display_, DefaultScreen(display_))) + " ");
}

// glXGetProcAddress answers any name, so only a call that the driver answers proves that an
// entry point was resolved to the real function.
TEST_F(BareGlxContext, ResolvedEntryPointsReachTheDriver) {
  gl::glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  gl::glClear(GL_COLOR_BUFFER_BIT);
  // Starts as zeros, so the 255 in green can come only from the pixel that was read back.
  GLubyte pixel[4] = {};
  gl::glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);

  GLuint framebuffer = 0;
  gl::glGenFramebuffers(1, &framebuffer);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  GLint bound = 0;
  gl::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), framebuffer);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glDeleteFramebuffers(1, &framebuffer);

  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  // A null pointer allocates the level without filling it. Mipmaps then halve the width from 4 to
  // 2 to 1, so level 2 must be 1 wide.
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  GLint levelTwoWidth = 0;
  gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelTwoWidth);
  EXPECT_EQ(levelTwoWidth, 1);
  gl::glDeleteTextures(1, &texture);

  gl::glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  GLint origin = 0;
  // GL starts with GL_LOWER_LEFT, so reading GL_UPPER_LEFT shows that the call took effect.
  gl::glGetIntegerv(GL_CLIP_ORIGIN, &origin);
  EXPECT_EQ(origin, GL_UPPER_LEFT);
  gl::glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);

  GLuint buffer = 0;
  gl::glGenBuffersARB(1, &buffer);
  gl::glBindBufferARB(GL_ARRAY_BUFFER, buffer);
  const float data[4] = {1, 2, 3, 4};
  gl::glBufferDataARB(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
  GLint size = 0;
  gl::glGetBufferParameterivARB(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  // GL reports the size in bytes: four floats, not four elements.
  EXPECT_EQ(size, GLint(sizeof data));
  gl::glBindBufferARB(GL_ARRAY_BUFFER, 0);
  gl::glDeleteBuffersARB(1, &buffer);
  // GL keeps an error recorded until it is fetched, so this one check covers the calls above it.
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace tsq
