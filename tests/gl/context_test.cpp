// Rendering contexts on GTK2/GLX with real GTK windows and Mesa. Fakes wrap single GLX entry
// points only where Mesa cannot produce the case (no multisample-less server, counting calls).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/exception.h"
#include "foundation/format.h"
#include "gl/context_gtk2_glx.h"
#include "gl/render_control.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/gl/fake_entry_point.h"

#include <dlfcn.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace tsq {
namespace {

TEST(TglcContext, MakePFFillsTheRecordInParameterOrder) {
  const auto pf = TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0);
  EXPECT_TRUE(pf.DoubleBuffered);
  EXPECT_FALSE(pf.Stereo);
  EXPECT_EQ(pf.MultiSampling, 1);
  EXPECT_EQ(pf.ColorBits, 32);
  EXPECT_EQ(pf.DepthBits, 24);
  EXPECT_EQ(pf.StencilBits, 0);
  EXPECT_EQ(pf.AccumBits, 0);
  EXPECT_EQ(pf.AuxBuffers, 0);
  EXPECT_EQ(pf.Layer, 0);
  // The first call leaves the last four parameters at zero, where a mix-up would not show. Here
  // they are 8, 7, 2 and 3, so any two that are swapped fail.
  const auto other = TglcContext::MakePF(false, true, 4, 24, 16, 8, 7, 2, 3);
  EXPECT_EQ(std::vector<int>({other.Stereo, other.MultiSampling, other.StencilBits, other.AccumBits,
                              other.AuxBuffers, other.Layer}),
            std::vector<int>({1, 4, 8, 7, 2, 3}));
}

TEST(GLXAttributeList, ProgramSettings) {
  const auto pf = TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0);
  // Each attribute is followed by its value and None ends the list. 32 colour bits become 8 per
  // channel including alpha, and a MultiSampling of 1 adds no sample attributes.
  EXPECT_EQ(GLXAttributeList(pf, TglcGLXAttributeUse::FBConfig),
            std::vector<int>({GLX_X_RENDERABLE, 1, GLX_DOUBLEBUFFER, 1, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                              GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 0, GLX_AUX_BUFFERS, 0, None}));
  // In a visual list GLX_DOUBLEBUFFER and GLX_RGBA are flags without a value. A 1 after either
  // would be read as the next attribute.
  EXPECT_EQ(GLXAttributeList(pf, TglcGLXAttributeUse::Visual),
            std::vector<int>({GLX_DOUBLEBUFFER, GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                              GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 0, GLX_AUX_BUFFERS, 0,
                              None}));
}

TEST(GLXAttributeList, RgbWithoutAlphaSingleBufferedAndMultisampled) {
  const auto pf = TglcContext::MakePF(false, false, 4, 24, 16, 8, 0, 1, 0);
  // 24 colour bits drop the alpha pair, single buffering drops GLX_DOUBLEBUFFER altogether, and
  // MultiSampling 4 adds both the request for a sample buffer and the sample count.
  EXPECT_EQ(GLXAttributeList(pf, TglcGLXAttributeUse::FBConfig),
            std::vector<int>({GLX_X_RENDERABLE, 1, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RED_SIZE, 8,
                              GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 8,
                              GLX_AUX_BUFFERS, 1, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 4, None}));
  EXPECT_EQ(GLXAttributeList(pf, TglcGLXAttributeUse::Visual),
            std::vector<int>({GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 16,
                              GLX_STENCIL_SIZE, 8, GLX_AUX_BUFFERS, 1, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 4,
                              None}));
}


using TContextTest = TglTestFixture;

TEST_F(TContextTest, BuildMakesTheContextCurrentAndDescribesIt) {
  EXPECT_TRUE(Context().IsActive());
  EXPECT_TRUE(TglcContext::IsAnyContextActive());
  // A context is current on one thread only, so the recorded thread must be the one that runs the
  // test.
  EXPECT_EQ(Context().ThreadID(), GetCurrentThreadId());
  EXPECT_TRUE(gl::GL_VERSION_4_5);
  EXPECT_TRUE(gl::glBindFramebuffer);
  auto& glx = static_cast<TglcContextGtk2GLX&>(Context());
  ASSERT_NE(glx.RenderControl(), nullptr);
  EXPECT_EQ(glx.RenderControl()->Target(), &Form());
  EXPECT_EQ(glx.RenderControl()->Parent(), &Form());
  EXPECT_NE(glx.XWindow(), 0u);
  // GLX refuses to make a context current on a window of an incompatible visual, so the surface
  // must have been created with the visual chosen for the context.
  EXPECT_EQ(glx.Visual()->visualid, glx.RenderControl()->VisualID());
  // The surface is on the chosen visual, which is not the screen's default one.
  GdkVisual* visual = gtk_widget_get_visual(glx.Widget());
  EXPECT_EQ(GDK_VISUAL_XVISUAL(visual)->visualid, glx.Visual()->visualid);
}

TEST_F(TContextTest, ClearSwapAndReadBack) {
  Form().Show();
  auto& surface = *static_cast<TglcContextGtk2GLX&>(Context()).RenderControl();
  // The window has to be mapped before its pixels are fetched: XGetImage on an unmapped window is
  // an X error and not merely an empty result.
  ASSERT_TRUE(ProcessMessagesUntil([&] { return gtk_widget_get_mapped(surface.Handle()); }));
  Context().Activate();
  gl::glViewport(0, 0, kWidth, kHeight);
  gl::glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  gl::glClear(GL_COLOR_BUFFER_BIT);
  // The back buffer is read before any swap, because its contents are undefined afterwards.
  gl::glReadBuffer(GL_BACK);
  EXPECT_EQ(ReadPixel(5, 5), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
  // The swap puts the frame into the X window itself. The server may still clear the newly
  // mapped window once, so the frame is drawn again until it shows, as on an expose.
  auto& glx = static_cast<TglcContextGtk2GLX&>(Context());
  // Reads one pixel from the X server and bypasses GL, so it sees only what the swap has
  // delivered. A failed fetch counts as 0, which never equals the red mask, and the polling goes
  // on.
  auto windowPixel = [&] {
    XImage* image = XGetImage(glx.XDisplay(), glx.XWindow(), 5, 5, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
  // A fully red pixel has all the red bits set and no others, so its value equals the visual's red
  // mask.
  const unsigned long red = glx.Visual()->red_mask;
  EXPECT_TRUE(ProcessMessagesUntil([&] {
    gl::glClear(GL_COLOR_BUFFER_BIT);
    Context().SwapBuffers();
    // Waits until the drawing has been carried out, so that the X read that follows does not run
    // ahead of it.
    gl::glFinish();
    return windowPixel() == red;
  }));
}

TEST_F(TContextTest, ASecondContextOnTheSameThreadBecomesTheCurrentOne) {
  auto form = NewHiddenForm();
  auto second = TglcContext::GetPlatformClass().Create(form.get(), ProgramPixelFormat(), nullptr);
  second->BuildContext();
  EXPECT_TRUE(second->IsActive());
  EXPECT_FALSE(Context().IsActive());
  // Deactivating the second context does not bring back the first: the thread is left with none,
  // and the first has to be activated explicitly.
  second->Deactivate();
  EXPECT_FALSE(second->IsActive());
  EXPECT_FALSE(TglcContext::IsAnyContextActive());
  Context().Activate();
  EXPECT_TRUE(Context().IsActive());
}

// The render thread's hand-over: the GUI thread builds the second context's surface and lets it
// go current on another thread; a texture filled there is seen here after the writer's flush.
TEST_F(TContextTest, ASharedContextOnASecondThreadSharesTextures) {
  auto hidden = NewHiddenForm();
  auto shared = TglcContext::GetPlatformClass().Create(hidden.get(), ProgramPixelFormat(), &Context());
  // The main context is released before the other thread starts and taken back only after the
  // join, so GL is used from one thread at a time.
  Context().Deactivate();
  GLuint texture = 0;
  // An exception that left the thread function would end the process, so its text is carried out
  // in this string. The join orders the write before the read, and no lock is needed.
  std::string failure;
  std::thread renderThread([&] {
    try {
      shared->BuildContext();
      const uint8_t texels[2 * 2 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
      gl::glGenTextures(1, &texture);
      gl::glBindTexture(GL_TEXTURE_2D, texture);
      gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
      gl::glBindTexture(GL_TEXTURE_2D, 0);
      gl::glFlush();
      if (gl::glGetError() != GL_NO_ERROR) failure = "GL error on the render thread";
      // The context is let go on the thread where it is current, since no other thread could
      // release it and this one is about to end.
      shared->Deactivate();
      shared->CloseContext();  // the GLX context goes; the surface waits for the GUI thread
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  renderThread.join();
  ASSERT_EQ(failure, "");
  Context().Activate();
  ASSERT_TRUE(gl::glIsTexture(texture));
  uint8_t read[2 * 2 * 4] = {};
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read);
  // The first and last of the sixteen bytes stand for the whole 2 by 2 image.
  EXPECT_EQ(read[0], 10);
  EXPECT_EQ(read[15], 160);
  gl::glDeleteTextures(1, &texture);
  shared.reset();  // frees the surface, here on the GUI thread
}

std::atomic<int> destroyCalls{0};
// The fake is a plain function and cannot capture anything, so the real entry point and the
// counter live at namespace scope. The pointer must be filled from Saved() before a context is
// destroyed, or the fake would call through null.
decltype(&::glXDestroyContext) realDestroyContext = nullptr;
void CountingDestroyContext(Display* display, GLXContext context) {
  ++destroyCalls;
  realDestroyContext(display, context);
}

TEST_F(TContextTest, ClosingTwiceOrClosingAndDestroyingReleasesOnce) {
  TScopedFakeEntryPoint counting(gl::glXDestroyContext, &CountingDestroyContext);
  realDestroyContext = counting.Saved();
  destroyCalls = 0;
  Context().CloseContext();
  Context().CloseContext();
  EXPECT_EQ(destroyCalls, 1);
  EXPECT_EQ(static_cast<TglcContextGtk2GLX&>(Context()).RenderControl(), nullptr);
  // Destroys the fixture's context here, while the counting fake is still installed, so that a
  // second release by the destructor would be counted.
  context_.reset();
  EXPECT_EQ(destroyCalls, 1);
}

// Starts as a non-null value that is no real context, so a null found later proves that the fake
// ran and was given null.
GLXContext capturedShareList = reinterpret_cast<GLXContext>(1);
decltype(&::glXCreateContext) realCreateContext = nullptr;
// Records the share list and then creates the context for real, so that BuildContext can complete
// and the context can become active.
GLXContext CapturingCreateContext(Display* d, XVisualInfo* v, GLXContext share, Bool direct) {
  capturedShareList = share;
  return realCreateContext(d, v, share, direct);
}

TEST_F(TContextTest, AShareContextThatWasNeverOpenedSharesNothing) {
  auto unopenedForm = NewHiddenForm();
  auto unopened = TglcContext::GetPlatformClass().Create(unopenedForm.get(), ProgramPixelFormat(), nullptr);
  auto form = NewHiddenForm();
  auto sharing = TglcContext::GetPlatformClass().Create(form.get(), ProgramPixelFormat(), unopened.get());
  TScopedFakeEntryPoint capturing(gl::glXCreateContext, &CapturingCreateContext);
  realCreateContext = capturing.Saved();
  sharing->BuildContext();
  // The unopened context has no GLX context to offer yet, so null is passed on and the build goes
  // ahead without sharing.
  EXPECT_EQ(capturedShareList, nullptr);
  EXPECT_TRUE(sharing->IsActive());
}

// A context class of its own, to share with.
class TOtherContext : public TglcContext {
public:
  // The base class accepts a null control; it is the platform class that rejects one, as
  // ConstructionWithoutAControlFails shows. The overrides can stay empty because only the type and
  // the class name matter here.
  TOtherContext() : TglcContext(nullptr, TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0), nullptr) {}
  const char* ClassName() const override { return "TOtherContext"; }
  void CloseContext() override {}
  void Deactivate() override {}
  bool IsActive() override { return false; }
  void SwapBuffers() override {}
  void SetSwapInterval(int) override {}
};

TEST_F(TContextTest, AShareContextOfAnotherClassIsRefused) {
  TOtherContext other;
  auto form = NewHiddenForm();
  // Create accepts the foreign context without complaint. The type is checked only in
  // BuildContext, which is why this line stands outside the try block.
  auto sharing = TglcContext::GetPlatformClass().Create(form.get(), ProgramPixelFormat(), &other);
  try {
    sharing->BuildContext();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "share context has invalid type: TOtherContext");
  }
  // Without the share context the same context builds on its own.
  sharing->ClearShareContext();
  EXPECT_EQ(sharing->ShareContext(), nullptr);
  sharing->BuildContext();
  EXPECT_TRUE(sharing->IsActive());
}

TEST_F(TContextTest, AVersionRequestMakesAContextOfThatVersion) {
  // Mesa lists GLX_ARB_create_context in the GLX extension string only.
  auto form = NewHiddenForm();
  auto versioned = TglcContext::GetPlatformClass().CreateWithVersion(form.get(), ProgramPixelFormat(),
                                                                     TglcContextVersionSettings{3, 3, false}, nullptr);
  EXPECT_TRUE(versioned->UseVersion());
  versioned->BuildContext();
  EXPECT_TRUE(gl::GLX_ARB_create_context);
  EXPECT_NE(static_cast<TglcContextGtk2GLX&>(*versioned).GLXHandle(), nullptr);
  EXPECT_TRUE(versioned->IsActive());
  int major = 0, minor = 0;
  ParseVersionString(reinterpret_cast<const char*>(gl::glGetString(GL_VERSION)), major, minor);
  // A driver may answer a request for 3.3 with a later compatible version, so this is a lower
  // bound: 3.3 counts as 33 and 4.5 as 45.
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_TRUE(gl::GL_VERSION_3_3);
}

// Without a context glXMakeCurrent on the window would be an X error that ends the process.
TEST_F(TContextTest, ActivatingAContextThatWasNeverOpenedRaises) {
  auto form = NewHiddenForm();
  auto unopened = TglcContext::GetPlatformClass().Create(form.get(), ProgramPixelFormat(), nullptr);
  try {
    unopened->Activate();
    FAIL() << "no exception";
  } catch (const EGLXError& e) {
    EXPECT_EQ(e.Message(), "Failed to activate Context: the context was never opened");
  }
  EXPECT_FALSE(unopened->IsActive());
  EXPECT_TRUE(Context().IsActive()) << "the current context stays current";
}

// Answers one name with a fake for every context made while it is installed.
class ScopedResolver {
public:
  explicit ScopedResolver(TglProcResolver resolver) : previous_(SetGLProcResolver(resolver)) {}
  ~ScopedResolver() {
    // The resolver goes back first, because InitOpenGL looks the entry points up again. In the
    // other order the fake would be picked up once more and outlive this object.
    SetGLProcResolver(previous_);
    InitOpenGL(kLibGL, kLibGLU);  // back to the library's own entry points
  }

private:
  TglProcResolver previous_;
};

template <class Function>
Function RealEntryPoint(const char* name) {
  // Looks the name up in the library itself and not through the installed resolver, so a fake can
  // reach the function it replaces.
  return reinterpret_cast<Function>(dlsym(LibGLHandle(), name));
}

std::vector<int> swapIntervals;
void RecordingSwapInterval(Display*, GLXDrawable, int interval) { swapIntervals.push_back(interval); }
// Null for every other name leaves those entry points to the usual lookup, so the context still
// works against the real library.
void* SwapIntervalResolver(const char* name) {
  return std::string(name) == "glXSwapIntervalEXT" ? reinterpret_cast<void*>(&RecordingSwapInterval) : nullptr;
}

TEST_F(TContextTest, VSyncIsAppliedOnlyWhereSwapControlIsListed) {
  // Installed before the context is built, so that the entry points looked up for it include the
  // recording fake.
  ScopedResolver recording(&SwapIntervalResolver);
  swapIntervals.clear();
  auto form = NewHiddenForm();
  auto context = TglcContext::GetPlatformClass().Create(form.get(), ProgramPixelFormat(), nullptr);
  context->SetVSync(true);  // not yet built: only the wish is stored
  EXPECT_TRUE(context->EnableVSync());
  EXPECT_TRUE(swapIntervals.empty());
  context->BuildContext();
  // Mesa does not list GLX_EXT_swap_control among the GL extensions: the interval is left alone.
  EXPECT_FALSE(gl::GLX_EXT_swap_control);
  EXPECT_TRUE(swapIntervals.empty());
  gl::GLX_EXT_swap_control.Set(true);  // as with a driver that lists it
  // The context is current since BuildContext and the extension now counts as listed, so this call
  // and the next reach the fake.
  context->SetVSync(true);
  context->SetVSync(false);
  context->Deactivate();
  context->SetVSync(true);  // inactive: stored only
  // The flag is global and not part of this context, so it is put back for whatever runs next.
  gl::GLX_EXT_swap_control.Set(false);
  // Switching on asks for interval 1 and switching off for 0. The wishes stored before the build
  // and after Deactivate leave no entry.
  EXPECT_EQ(swapIntervals, std::vector<int>({1, 0}));
}

// A server without multisampled configurations (Mesa has them, so a fake stands in).
using ChooseFBConfigFunction = GLXFBConfig* (*)(Display*, int, const int*, int*);
std::vector<bool> sampleRequests;
GLXFBConfig* NoSamplesChooseFBConfig(Display* d, int screen, const int* list, int* count) {
  bool samples = false;
  // Steps over attribute and value pairs, so only attribute names are compared with None. None is
  // 0, and a value such as the 0 after GLX_STENCIL_SIZE must not end the loop.
  for (const int* a = list; *a != None; a += 2) samples = samples || *a == GLX_SAMPLE_BUFFERS;
  sampleRequests.push_back(samples);
  *count = 0;
  // A null list with a count of zero is how glXChooseFBConfig reports that nothing matches.
  if (samples) return nullptr;
  return RealEntryPoint<ChooseFBConfigFunction>("glXChooseFBConfig")(d, screen, list, count);
}
void* NoSamplesResolver(const char* name) {
  return std::string(name) == "glXChooseFBConfig" ? reinterpret_cast<void*>(&NoSamplesChooseFBConfig) : nullptr;
}

TEST_F(TContextTest, MultisamplingIsLoweredWhenNoConfigurationOffersIt) {
  ScopedResolver noSamples(&NoSamplesResolver);
  sampleRequests.clear();
  auto form = NewHiddenForm();
  auto context = TglcContext::GetPlatformClass().Create(
      form.get(), TglcContext::MakePF(true, false, 4, 32, 24, 0, 0, 0, 0), nullptr);
  // Both searches have already happened inside Create: the first asks for four samples and fails,
  // the second asks without sample attributes.
  EXPECT_EQ(sampleRequests, std::vector<bool>({true, false}));
  // The settings are lowered along with the search, so a caller can read from them what it really
  // got.
  EXPECT_EQ(context->PixelFormatSettings().MultiSampling, 1);
  context->BuildContext();
  EXPECT_TRUE(context->IsActive());
}

TEST_F(TContextTest, MesaOffersMultisampledConfigurations) {
  auto form = NewHiddenForm();
  auto context = TglcContext::GetPlatformClass().Create(
      form.get(), TglcContext::MakePF(true, false, 4, 32, 24, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(context->PixelFormatSettings().MultiSampling, 4);
  context->BuildContext();
  GLint samples = 0;
  // Asks the current framebuffer, which shows that the window really has four samples and not just
  // that the settings still say so.
  gl::glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 4);
}

TEST_F(TContextTest, ConstructionWithoutAControlFails) {
  try {
    // The refusal comes from Create itself, without any call to BuildContext.
    TglcContext::GetPlatformClass().Create(nullptr, ProgramPixelFormat(), nullptr);
    FAIL() << "no exception";
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), "aControl is not assigned");
  }
}

TEST_F(TContextTest, TheSurfaceFollowsItsControlAndReportsItsSize) {
  auto& surface = *static_cast<TglcContextGtk2GLX&>(Context()).RenderControl();
  std::vector<std::pair<int, int>> sizes;
  surface.SetOnResize([&](TComponent*) { sizes.emplace_back(surface.Width(), surface.Height()); });
  Form().Show();
  // Handles the events caused by showing the form before the size is changed.
  ProcessMessages();
  Form().SetBounds(0, 0, 120, 90);
  // Resizes may arrive in several steps, so only the latest recorded size has to match. The check
  // for an empty list keeps back() from being called on one.
  EXPECT_TRUE(ProcessMessagesUntil([&] { return !sizes.empty() && sizes.back() == std::pair(120, 90); }));
  // The surface takes on the form's size but stays at its origin, which is also why a click has
  // the same coordinates in both.
  EXPECT_EQ(surface.Left(), 0);
  EXPECT_EQ(surface.Top(), 0);
}

TEST_F(TContextTest, AClickOnTheSurfaceReachesTheControlBelow) {
  auto& surface = *static_cast<TglcContextGtk2GLX&>(Context()).RenderControl();
  std::vector<std::string> seen;
  Form().SetOnMouseDown([&](TComponent* sender, TMouseButton button, TShiftState, int x, int y) {
    // The left button is number 1 for X and GDK but 0 in TMouseButton, hence the 0 in the expected
    // text.
    seen.push_back(Format("form %d %d,%d", int(button), x, y));
    EXPECT_EQ(sender, &Form());
  });
  surface.SetOnMouseDown([&](TComponent*, TMouseButton, TShiftState, int, int) { seen.push_back("surface"); });
  Form().Show();
  ASSERT_TRUE(ProcessMessagesUntil([&] { return gtk_widget_get_mapped(surface.Handle()); }));
  GdkWindow* window = gtk_widget_get_window(surface.Handle());
  // GDK delivers a press only into the window it last saw the pointer enter: the simulated press
  // warps the pointer there first, which holds only while no other window covers the form.
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(window, &rootX, &rootY);
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const Window root = DefaultRootWindow(display);
  Window topmost = 0;
  int x = 0, y = 0;
  // Translating from the root window to itself leaves the point unchanged; the call is made for
  // its last result, the child of the root that contains the point.
  XTranslateCoordinates(display, root, root, rootX + 12, rootY + 7, &x, &y, &topmost);
  ASSERT_EQ(topmost, GDK_WINDOW_XID(gtk_widget_get_window(gtk_widget_get_toplevel(surface.Handle()))))
      << "another window covers the form";
  ASSERT_TRUE(gdk_test_simulate_button(window, 12, 7, 1, GdkModifierType(0), GDK_BUTTON_PRESS));
  // Waits for both handlers, so the comparison below also fixes their order: the form hears of the
  // click before the surface's own handler runs.
  EXPECT_TRUE(ProcessMessagesUntil([&] { return seen.size() >= 2; }));
  EXPECT_EQ(seen, std::vector<std::string>({"form 0 12,7", "surface"}));
}

}  // namespace
}  // namespace tsq
