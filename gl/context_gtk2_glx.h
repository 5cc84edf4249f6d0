#pragma once
// The GLX rendering context on the X window of a GTK2 widget. GLX chooses the visual, so the
// context lays a surface control of its own (a TRenderControl on that visual) over the caller's
// control and draws on it. Construction and the surface belong to the GUI thread; opening,
// activating and swapping run on the thread that draws, which never calls into GTK: the X window
// is taken on the GUI thread when the surface is made.
#include <memory>
#include <vector>

#include "gl/context.h"
#include "gl/glx_entry_points.h"

typedef struct _GtkWidget GtkWidget;

namespace tsq {

class TRenderControl;

TSQ_DECLARE_EXCEPTION(EGLXError, EGLError);

enum class TglcGLXAttributeUse {
  FBConfig,  // for glXChooseFBConfig
  Visual,    // for glXChooseVisual
};

// The GLX attribute list for the settings, terminated by None.
std::vector<int> GLXAttributeList(const TglcContextPixelFormatSettings& settings, TglcGLXAttributeUse use);

class TglcContextGtk2GLX : public TglcContext {
public:
  static const TglcContextClass& PlatformClass();

  // Chooses the visual and lays the surface over control; GUI thread.
  TglcContextGtk2GLX(TControl* control, const TglcContextPixelFormatSettings& pixelFormatSettings,
                     TglcContext* shareContext);
  ~TglcContextGtk2GLX() override;

  const char* ClassName() const override { return "TglcContextGtk2GLX"; }

  void OpenContext() override;
  // Destroys the GLX context. The surface control is a GTK object: it is freed here on the GUI
  // thread, and otherwise when the context is destroyed.
  void CloseContext() override;
  void Activate() override;
  void Deactivate() override;
  bool IsActive() override;
  void SwapBuffers() override;
  void SetSwapInterval(int interval) override;
  static bool IsAnyContextActive();

  const XVisualInfo* Visual() const { return visual_.get(); }
  Display* XDisplay() const { return display_; }
  GtkWidget* Widget() const { return widget_; }
  ::Window XWindow() const { return window_; }
  GLXContext GLXHandle() const { return glxContext_; }
  TRenderControl* RenderControl() const { return renderControl_.get(); }

  // A constructor of the platform class for CreateWithVersion.
  void RequestVersion(const TglcContextVersionSettings& versionSettings) { SetVersionSettings(versionSettings); }

private:
  struct XFreeDeleter {
    void operator()(XVisualInfo* visual) const;
  };

  void InitVisual(TControl* control);
  bool ChooseFBConfigVisual();
  bool ChooseVisual();
  void CreateRenderControl(TControl* control);
  void TakeSurface();
  GLXContext CreateVersionedContext(GLXContext legacy, GLXContext shareList);
  GLXFBConfig FBConfigOfVisual();
  void FreeRenderControl();

  std::unique_ptr<XVisualInfo, XFreeDeleter> visual_;
  GLXFBConfig fbConfig_ = nullptr;  // the configuration the visual came from, if any
  Display* display_ = nullptr;
  GtkWidget* widget_ = nullptr;
  ::Window window_ = 0;
  GLXContext glxContext_ = nullptr;
  std::unique_ptr<TRenderControl> renderControl_;
};

}  // namespace tsq
