/*
 * Keeps what a GL rendering context needs on whatever platform: the settings, the opened driver
 * libraries and the order of the opening steps. BuildContext runs OpenContext, Activate and
 * SetVSync in turn; the GLX class overrides the first two and calls back into the versions here,
 * which record the thread and read the entry points. VSync comes last because its interval is set
 * only while the context is current.
 */
#include "gl/context.h"

#include "foundation/format.h"
#include "gl/driver_opening.h"
#include "gl/gl_loader.h"

namespace tsq {

TglcContext::TglcContext(TControl* control, const TglcContextPixelFormatSettings& pixelFormatSettings,
                         TglcContext* shareContext)
    : pixelFormatSettings_(pixelFormatSettings), control_(control), shareContext_(shareContext) {
  WaitForGLDriver();
  if (!InitOpenGL(kLibGL, kLibGLU)) throw EGLError(Format("unable to open the OpenGL library %s", kLibGL));
}

TglcContext::~TglcContext() = default;

TglcContextPixelFormatSettings TglcContext::MakePF(bool DoubleBuffered, bool Stereo, uint8_t MultiSampling,
                                                   int32_t ColorBits, int32_t DepthBits, int32_t StencilBits,
                                                   int32_t AccumBits, int32_t AuxBuffers, int32_t Layer) {
  TglcContextPixelFormatSettings pf;
  pf.DoubleBuffered = DoubleBuffered;
  pf.Stereo = Stereo;
  pf.MultiSampling = MultiSampling;
  pf.ColorBits = ColorBits;
  pf.DepthBits = DepthBits;
  pf.StencilBits = StencilBits;
  pf.AccumBits = AccumBits;
  pf.AuxBuffers = AuxBuffers;
  pf.Layer = Layer;
  return pf;
}

bool TglcContext::IsAnyContextActive() { return GetPlatformClass().IsAnyContextActive(); }

void TglcContext::OpenContext() {
  threadID_ = GetCurrentThreadId();
}

void TglcContext::Activate() {
  ReadImplementationProperties();
  ReadExtensions();
}

void TglcContext::BuildContext() {
  OpenContext();
  Activate();
  SetVSync(enableVSync_);
}

void TglcContext::SetVSync(bool value) {
  enableVSync_ = value;
  // A wish stored while the context is not current is not lost: BuildContext passes enableVSync_
  // through here again.
  if (IsActive()) SetSwapInterval(value ? 1 : 0);
}

void TglcContext::SetVersionSettings(const TglcContextVersionSettings& versionSettings) {
  versionSettings_ = versionSettings;
  useVersion_ = true;
}

}  // namespace tsq
