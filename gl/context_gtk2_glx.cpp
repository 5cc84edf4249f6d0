/*
 * Makes a GLX context that draws on a surface control laid over the caller's control. The
 * constructor picks a visual and builds the surface from it, OpenContext creates the GLX context
 * for that visual, and Activate makes it current on the surface's X window. GTK calls stay on the
 * GUI thread, so display_ and window_ are stored there for the drawing thread to use. widget_ also
 * serves as the mark of a usable surface: CloseContext clears it, and activating, deactivating and
 * swapping then do nothing.
 */
#include "gl/context_gtk2_glx.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>

#include "foundation/format.h"
#include "foundation/gui_dispatch.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"

namespace tsq {

namespace {

std::unique_ptr<TglcContext> CreateGtk2GLX(TControl* control, const TglcContextPixelFormatSettings& settings,
                                           TglcContext* shareContext) {
  return std::make_unique<TglcContextGtk2GLX>(control, settings, shareContext);
}

std::unique_ptr<TglcContext> CreateGtk2GLXWithVersion(TControl* control,
                                                      const TglcContextPixelFormatSettings& settings,
                                                      const TglcContextVersionSettings& version,
                                                      TglcContext* shareContext) {
  auto context = std::make_unique<TglcContextGtk2GLX>(control, settings, shareContext);
  // The version can be set after construction because it is first read in OpenContext.
  context->RequestVersion(version);
  return context;
}

const TglcContextClass kGtk2GLXClass{"TglcContextGtk2GLX", &CreateGtk2GLX, &CreateGtk2GLXWithVersion,
                                     &TglcContextGtk2GLX::IsAnyContextActive};

// The X display and window of a realised widget.
Display* DisplayOf(GtkWidget* widget) { return GDK_WINDOW_XDISPLAY(gtk_widget_get_window(widget)); }

}  // namespace

// Builds one list for two calls that read booleans differently. glXChooseFBConfig expects a value
// after every attribute, while glXChooseVisual takes a boolean such as GLX_DOUBLEBUFFER by its
// presence alone. A 1 behind it there would be read as an attribute of its own.
std::vector<int> GLXAttributeList(const TglcContextPixelFormatSettings& settings, TglcGLXAttributeUse use) {
  const bool fb = use == TglcGLXAttributeUse::FBConfig;
  const bool alpha = settings.ColorBits > 24;
  std::vector<int> list;
  if (fb) list.insert(list.end(), {GLX_X_RENDERABLE, 1});
  if (settings.DoubleBuffered) {
    list.push_back(GLX_DOUBLEBUFFER);
    if (fb) list.push_back(1);
  }
  if (!fb && alpha) list.push_back(GLX_RGBA);
  if (fb) list.insert(list.end(), {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT});
  list.insert(list.end(), {GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8});
  if (alpha) list.insert(list.end(), {GLX_ALPHA_SIZE, 8});
  list.insert(list.end(), {GLX_DEPTH_SIZE, settings.DepthBits, GLX_STENCIL_SIZE, settings.StencilBits,
                           GLX_AUX_BUFFERS, settings.AuxBuffers});
  // A value of 0 or 1 adds nothing here, so setting MultiSampling to 1 is enough for a retry to
  // ask for no samples.
  if (settings.MultiSampling > 1)
    list.insert(list.end(), {GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, settings.MultiSampling});
  list.push_back(None);
  return list;
}

void TglcContextGtk2GLX::XFreeDeleter::operator()(XVisualInfo* visual) const { XFree(visual); }

const TglcContextClass& TglcContextGtk2GLX::PlatformClass() { return kGtk2GLXClass; }

TglcContextGtk2GLX::TglcContextGtk2GLX(TControl* control, const TglcContextPixelFormatSettings& pixelFormatSettings,
                                       TglcContext* shareContext)
    : TglcContext(control, pixelFormatSettings, shareContext) {
  InitVisual(control);
}

TglcContextGtk2GLX::~TglcContextGtk2GLX() {
  // Away from the GUI thread CloseContext leaves the surface control alone, so the second call
  // queues its deletion. On the GUI thread, closing an open surface has already freed it, and the
  // second call finds nothing to do.
  CloseContext();
  FreeRenderControl();
}

void TglcContextGtk2GLX::InitVisual(TControl* control) {
  if (control == nullptr) throw EArgumentException("aControl is not assigned");
  // The control must be realised first, since DisplayOf reads the GDK window of its widget. The
  // display found here serves the choice of the visual; TakeSurface later replaces widget_ and
  // display_ with those of the surface control.
  control->RealizeHandle();
  widget_ = control->Handle();
  display_ = DisplayOf(widget_);
  // The older glXChooseVisual is asked only when the first way gave no visual. If that way already
  // went on to its second attempt, MultiSampling is 1 by now and samples are not asked for again.
  if (!ChooseFBConfigVisual() && !ChooseVisual()) throw EGLXError("choose visual failed");
  CreateRenderControl(control);
}

// Tries once more without multisampling when no configuration offers samples.
bool TglcContextGtk2GLX::ChooseFBConfigVisual() {
  if (!gl::glXChooseFBConfig) return false;
  for (int attempt = 0; attempt < 2 && !visual_; ++attempt) {
    if (attempt == 1) {
      if (pixelFormatSettings_.MultiSampling <= 1) break;
      // This changes the stored settings, not a copy: after a wish for 4 samples fails,
      // PixelFormatSettings() reports 1.
      pixelFormatSettings_.MultiSampling = 1;
    }
    const auto list = GLXAttributeList(pixelFormatSettings_, TglcGLXAttributeUse::FBConfig);
    int count = 0;
    GLXFBConfig* configs = gl::glXChooseFBConfig(display_, DefaultScreen(display_), list.data(), &count);
    if (configs == nullptr) continue;
    if (count > 0) {
      visual_.reset(gl::glXGetVisualFromFBConfig(display_, configs[0]));
      // The configuration is kept only together with its visual, so fbConfig_ never names one that
      // visual_ did not come from. XFree below releases the returned array, not the configuration
      // that the handle stands for.
      if (visual_) fbConfig_ = configs[0];
    }
    XFree(configs);
  }
  return visual_ != nullptr;
}

bool TglcContextGtk2GLX::ChooseVisual() {
  if (!gl::glXChooseVisual) return false;
  for (int attempt = 0; attempt < 2 && !visual_; ++attempt) {
    if (attempt == 1) {
      if (pixelFormatSettings_.MultiSampling <= 1) break;
      pixelFormatSettings_.MultiSampling = 1;
    }
    // Not const, because glXChooseVisual takes its list as a pointer to plain int.
    auto list = GLXAttributeList(pixelFormatSettings_, TglcGLXAttributeUse::Visual);
    visual_.reset(gl::glXChooseVisual(display_, DefaultScreen(display_), list.data()));
  }
  return visual_ != nullptr;
}

// Needs a chosen visual, since visual_ is read without a test. InitVisual raises before this point
// when there is none.
void TglcContextGtk2GLX::CreateRenderControl(TControl* control) {
  renderControl_ = std::make_unique<TRenderControl>(visual_->visualid);
  renderControl_->SetParent(control);
  renderControl_->HandleNeeded();
  renderControl_->SetTarget(control);
  TakeSurface();
}

// Realising is a GTK call, so it happens here, on the GUI thread; the drawing thread later uses
// only the X window taken now.
void TglcContextGtk2GLX::TakeSurface() {
  renderControl_->RealizeHandle();
  renderControl_->FollowTarget();
  widget_ = renderControl_->Handle();
  display_ = DisplayOf(widget_);
  window_ = renderControl_->XWindow();
}

void TglcContextGtk2GLX::FreeRenderControl() {
  // CloseContext and the destructor both come here, so an earlier release must be harmless.
  if (!renderControl_) return;
  if (IsMainThread()) {
    renderControl_.reset();
    return;
  }
  // Widgets die on the GUI thread only.
  TRenderControl* control = renderControl_.release();
  // After release() the queued call is the sole owner of the control and the one place that
  // deletes it.
  GuiDispatcher().Queue([control] { delete control; });
}

void TglcContextGtk2GLX::OpenContext() {
  TglcContext::OpenContext();
  if (!visual_) throw EGLXError("Failed to find Visual");
  GLXContext shareList = nullptr;
  if (TglcContext* share = ShareContext()) {
    // The class name is compared because the cast below is unchecked and reads glxContext_
    // straight from the other object.
    if (std::strcmp(share->ClassName(), ClassName()) != 0)
      throw Exception(std::string("share context has invalid type: ") + share->ClassName());
    // This is null for a share context that is not open, and GLX then creates a context that
    // shares with nobody, without an error. Hence the share context has to be opened first.
    shareList = static_cast<TglcContextGtk2GLX*>(share)->glxContext_;
  }
  GLXContext context = gl::glXCreateContext(display_, visual_.get(), shareList, True);
  const auto& version = VersionSettings();
  // Both numbers are needed for a versioned context: 3 and 3 ask for one, while 3 and -1 keep the
  // plain context.
  if (!UseVersion() || version.Major == -1 || version.Minor == -1)
    glxContext_ = context;
  else
    glxContext_ = CreateVersionedContext(context, shareList);
  if (glxContext_ == nullptr) throw EGLXError("Failed to create Context");
}

// The extension that creates a context for a requested version is only known once a context is
// current, so the plain context is made current for that question and then replaced.
GLXContext TglcContextGtk2GLX::CreateVersionedContext(GLXContext legacy, GLXContext shareList) {
  // OpenContext turns the null into its own exception.
  if (legacy == nullptr) return nullptr;
  gl::glXMakeCurrent(display_, window_, legacy);
  ReadImplementationProperties();
  // Releases the plain context before destroying it; the failing exits and the normal one share
  // this. Afterwards no context is current on the thread, so the new one still has to be
  // activated.
  auto dropLegacy = [&] {
    gl::glXMakeCurrent(display_, None, nullptr);
    gl::glXDestroyContext(display_, legacy);
  };
  if (!gl::glXCreateContextAttribsARB || !gl::GLX_ARB_create_context) {
    dropLegacy();
    throw Exception("GLX_ARB_create_context not supported");
  }
  // The new context must fit the visual that the surface window was created with, or
  // glXMakeCurrent would fail on that window. So the configuration is looked up from the visual
  // and not chosen anew.
  const GLXFBConfig config = FBConfigOfVisual();
  if (config == nullptr) {
    dropLegacy();
    throw EGLXError("no frame buffer configuration for the chosen visual");
  }
  const auto& version = VersionSettings();
  std::vector<int> attributes{GLX_CONTEXT_MAJOR_VERSION_ARB, version.Major, GLX_CONTEXT_MINOR_VERSION_ARB,
                              version.Minor};
  if (version.ForwardCompatible)
    attributes.insert(attributes.end(), {GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB});
  attributes.push_back(None);
  GLXContext context = gl::glXCreateContextAttribsARB(display_, config, shareList, True, attributes.data());
  dropLegacy();
  return context;
}

// The configuration the visual came from; for a visual from glXChooseVisual, the one that names it.
GLXFBConfig TglcContextGtk2GLX::FBConfigOfVisual() {
  // A configuration already known is returned at once. When the entry points for a search are not
  // there, the result is null and the caller raises.
  if (fbConfig_ != nullptr || !gl::glXGetFBConfigs || !gl::glXGetFBConfigAttrib) return fbConfig_;
  int count = 0;
  GLXFBConfig* configs = gl::glXGetFBConfigs(display_, DefaultScreen(display_), &count);
  for (int i = 0; i < count && fbConfig_ == nullptr; ++i) {
    int visualID = 0;
    // A configuration without an X visual reports the ID 0, which matches no real visual, so it is
    // passed over.
    if (gl::glXGetFBConfigAttrib(display_, configs[i], GLX_VISUAL_ID, &visualID) == Success &&
        static_cast<VisualID>(visualID) == visual_->visualid)
      fbConfig_ = configs[i];
  }
  if (configs != nullptr) XFree(configs);
  return fbConfig_;
}

void TglcContextGtk2GLX::CloseContext() {
  if (widget_ == nullptr) return;
  if (glxContext_ != nullptr) {
    // A context current on this thread is released first, so that none is left current in it.
    if (gl::glXGetCurrentContext() == glxContext_) gl::glXMakeCurrent(display_, None, nullptr);
    gl::glXDestroyContext(display_, glxContext_);
    glxContext_ = nullptr;
  }
  if (IsMainThread()) FreeRenderControl();
  widget_ = nullptr;
}

void TglcContextGtk2GLX::Activate() {
  if (widget_ == nullptr) return;
  // Without a context glXMakeCurrent on a window is a BadMatch, and GDK ends the process on it.
  if (glxContext_ == nullptr) throw EGLXError("Failed to activate Context: the context was never opened");
  if (IsMainThread()) TakeSurface();  // the widget may have been unrealised since
  // Without an X window the call ends quietly: nothing is made current and the implementation is
  // not read.
  if (window_ == 0) return;
  if (!gl::glXMakeCurrent(display_, window_, glxContext_)) throw EGLXError("Failed to activate Context");
  // The base version comes last, because reading the implementation needs a current context.
  TglcContext::Activate();
}

void TglcContextGtk2GLX::Deactivate() {
  if (widget_ != nullptr) gl::glXMakeCurrent(display_, None, nullptr);
}

bool TglcContextGtk2GLX::IsActive() {
  // The drawable is compared too: a context still current on an earlier window does not count as
  // active once TakeSurface has stored another one.
  return widget_ != nullptr && glxContext_ != nullptr && gl::glXGetCurrentContext() == glxContext_ &&
         gl::glXGetCurrentDrawable() == window_;
}

void TglcContextGtk2GLX::SwapBuffers() {
  if (widget_ != nullptr) gl::glXSwapBuffers(display_, window_);
}

void TglcContextGtk2GLX::SetSwapInterval(int interval) {
  // Without the extension the interval is dropped silently, and EnableVSync() still reports the
  // wish.
  if (widget_ != nullptr && gl::GLX_EXT_swap_control && gl::glXSwapIntervalEXT)
    gl::glXSwapIntervalEXT(display_, window_, interval);
}

bool TglcContextGtk2GLX::IsAnyContextActive() {
  // The pointer is tested first because this static function can be called before a constructor
  // has opened the GL library.
  return gl::glXGetCurrentContext && gl::glXGetCurrentContext() != nullptr && gl::glXGetCurrentDrawable() != None;
}

}  // namespace tsq
