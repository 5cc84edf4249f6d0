#pragma once
// An animated GIF as a picture: all frames kept, and drawing shows the frame that is due by the
// clock, composited as the frames' disposal methods ask and scaled to the target rectangle.
// Animate draws only what changed, over a background of one colour or of what the canvas showed.
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/graphic.h"
#include "ui/gif_reader.h"
#include "ui/mem_bitmap.h"

namespace tsq {

enum class TGifBackgroundMode { gbmSimplePaint, gbmEraseBackground, gbmSaveBackgroundOnce, gbmUpdateBackgroundContinuously };

// BackgroundColor's value for "no colour".
constexpr TColor kGifNoBackground = 0x1FFFFFFF;

class TAnimatedGif : public TGraphic {
public:
  // Milliseconds from any fixed start; the animation only looks at differences.
  using TClock = std::function<double()>;

  TAnimatedGif();
  explicit TAnimatedGif(TStream& stream);  // CreateFromStream
  ~TAnimatedGif() override;
  TAnimatedGif(const TAnimatedGif&) = delete;
  TAnimatedGif& operator=(const TAnimatedGif&) = delete;

  void Draw(TCanvas& canvas, const TRect& rect) override;
  bool GetEmpty() const override { return frames_.empty(); }
  int GetHeight() const override { return height_; }
  bool GetTransparent() const override { return true; }
  int GetWidth() const override { return width_; }
  void Clear() override;
  void LoadFromStream(TStream& stream) override;
  // Resets the picture to nothing, as loading from no stream does.
  void LoadFromStream(std::nullptr_t);
  static const char* GetFileExtensions() { return "gif"; }

  // Draws the next state by BackgroundMode; meant to be called by a timer.
  void Animate(TCanvas& canvas, const TRect& rect);
  // Composites the frame that is due and scales it to width x height into Scaled. A frame is
  // scaled once per size: the windows that all show it (every busy node window shows the one
  // loading animation) draw the same Scaled until the next frame is due.
  void Step(int width, int height);
  // Composites the frame that is due, without scaling it: what a clock that only asks whether
  // the picture changed calls.
  void Advance();

  TColor GifBackground() const { return gifBackground_; }
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor color) { backgroundColor_ = color; }
  TGifBackgroundMode BackgroundMode() const { return backgroundMode_; }
  void SetBackgroundMode(TGifBackgroundMode mode) { backgroundMode_ = mode; }
  int CurrentFrame() const { return currentFrame_; }
  double Elapsed() const { return elapsed_; }
  const std::vector<TGifFrame>& Frames() const { return frames_; }
  // The composited frame at the last step's size; null before the first step.
  const TMemBitmap* Scaled() const { return scaled_.get(); }
  void SetClock(TClock clock) { clock_ = std::move(clock); }

private:
  void Reset();
  int DueFrame(double now);
  void CompositeNext();
  void CaptureBackground(TCanvas& canvas, const TRect& rect);
  void AnimateSimple(TCanvas& canvas, const TRect& rect);
  void AnimateOverBackground(TCanvas& canvas, const TRect& rect);
  void UpdateSavedBackground(TCanvas& canvas, const TRect& rect);

  int width_ = 0;
  int height_ = 0;
  TColor gifBackground_ = 0;
  double lastTime_ = 0;
  double elapsed_ = 0;
  int currentFrame_ = -1;
  int previousDisposal_ = 0;
  TRect previousArea_;  // where the frame drawn last lies on the logical screen
  std::unique_ptr<TMemBitmap> savedBackground_;
  TMemBitmapRef lastDrawn_;
  TMemBitmapRef scaled_;
  TMemBitmapRef canvas_;
  bool scaledStale_ = true;  // canvas_ changed since scaled_ was made from it
  std::unique_ptr<TMemBitmap> previousCanvas_;
  bool frameChanged_ = false;
  std::vector<TGifFrame> frames_;
  TColor backgroundColor_ = 0;
  TGifBackgroundMode backgroundMode_ = TGifBackgroundMode::gbmSaveBackgroundOnce;
  TClock clock_;
};

}  // namespace tsq
