#pragma once
// The platform-neutral GL rendering context: created for a control, it holds the pixel-format
// wish, an optional context to share objects with and an optional GL version request. Callers
// never name the platform class; they construct through TglcContext::GetPlatformClass().
#include <cstdint>
#include <memory>

#include "foundation/exception.h"
#include "foundation/thread_util.h"

namespace tsq {

class TControl;

TSQ_DECLARE_EXCEPTION(EGLError, Exception);

// Field order as the program has always kept it; not packed, so that a field can be passed on by
// reference without a misaligned access.
struct TglcContextPixelFormatSettings {
  bool DoubleBuffered;
  bool Stereo;           // kept; GLX does not use it
  uint8_t MultiSampling;  // above 1 asks for a multisampled surface
  int32_t ColorBits;     // above 24 asks for 8 alpha bits
  int32_t DepthBits;
  int32_t StencilBits;
  int32_t AccumBits;     // kept; GLX does not use it
  int32_t AuxBuffers;
  int32_t Layer;         // kept; GLX does not use it
};

struct TglcContextVersionSettings {
  int32_t Major = -1;  // -1: no particular version
  int32_t Minor = -1;
  bool ForwardCompatible = false;
};

class TglcContext;

// What GetPlatformClass returns: the constructors and class functions of the platform class.
struct TglcContextClass {
  const char* className;
  std::unique_ptr<TglcContext> (*Create)(TControl* control, const TglcContextPixelFormatSettings& pixelFormatSettings,
                                         TglcContext* shareContext);
  std::unique_ptr<TglcContext> (*CreateWithVersion)(TControl* control,
                                                    const TglcContextPixelFormatSettings& pixelFormatSettings,
                                                    const TglcContextVersionSettings& versionSettings,
                                                    TglcContext* shareContext);
  bool (*IsAnyContextActive)();
};

class TglcContext {
public:
  TglcContext(const TglcContext&) = delete;
  TglcContext& operator=(const TglcContext&) = delete;
  virtual ~TglcContext();

  static TglcContextPixelFormatSettings MakePF(bool DoubleBuffered, bool Stereo, uint8_t MultiSampling,
                                               int32_t ColorBits, int32_t DepthBits, int32_t StencilBits,
                                               int32_t AccumBits, int32_t AuxBuffers, int32_t Layer);
  static const TglcContextClass& GetPlatformClass();
  static bool IsAnyContextActive();

  virtual const char* ClassName() const = 0;

  // Creates the GL context (records the calling thread); the share context must be open.
  virtual void OpenContext();
  // Releases the GL context; a second call does nothing.
  virtual void CloseContext() = 0;
  void ClearShareContext() { shareContext_ = nullptr; }
  // Makes the context current on the calling thread and reads the implementation: every
  // process-wide entry point and flag then describes this context.
  virtual void Activate();
  virtual void Deactivate() = 0;
  // Whether the context is current on the calling thread with its own surface.
  virtual bool IsActive() = 0;
  virtual void SwapBuffers() = 0;
  virtual void SetSwapInterval(int interval) = 0;

  // Open, activate and apply VSync: the one call that makes a usable context. It must run on
  // the thread that is to draw with the context.
  void BuildContext();
  // Stores the wish; applies it at once when the context is current on the calling thread.
  void SetVSync(bool value);

  TControl* Control() const { return control_; }
  TThreadID ThreadID() const { return threadID_; }
  bool EnableVSync() const { return enableVSync_; }
  TglcContext* ShareContext() const { return shareContext_; }
  bool UseVersion() const { return useVersion_; }
  const TglcContextPixelFormatSettings& PixelFormatSettings() const { return pixelFormatSettings_; }
  const TglcContextVersionSettings& VersionSettings() const { return versionSettings_; }

protected:
  // Opens the GL and GLU libraries; raises EGLError when the GL library does not open, since the
  // context could only call empty entry points.
  TglcContext(TControl* control, const TglcContextPixelFormatSettings& pixelFormatSettings,
              TglcContext* shareContext);

  void SetVersionSettings(const TglcContextVersionSettings& versionSettings);

  TglcContextPixelFormatSettings pixelFormatSettings_;

private:
  TControl* control_;
  TThreadID threadID_ = 0;
  bool enableVSync_ = false;
  TglcContext* shareContext_;
  bool useVersion_ = false;
  TglcContextVersionSettings versionSettings_;
};

}  // namespace tsq
