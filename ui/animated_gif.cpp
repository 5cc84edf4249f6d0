/*
 * Plays a GIF by compositing its frames one after another onto canvas_ and painting a scaled copy.
 * Draw and Animate both go through Step, whose Advance asks DueFrame how far the clock has come
 * and runs CompositeNext up to that frame. lastDrawn_ remembers what was painted, so that Animate
 * over a background can tell which pixels to erase. The background has to be captured before the
 * first painting, or it would contain the animation itself.
 */
#include "ui/animated_gif.h"

#include <chrono>

#include "kit/canvas.h"

namespace tsq {

namespace {

double SteadyMilliseconds() {
  using namespace std::chrono;
  // A steady clock never runs backwards, so the difference taken in DueFrame cannot be negative.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool SameSize(const TMemBitmap* bitmap, const TRect& rect) {
  return bitmap && bitmap->Width() == rect.Width() && bitmap->Height() == rect.Height();
}

// s over the opaque background b.
TMemPixel BlendOver(TMemPixel s, TMemPixel b) {
  const uint32_t a = PixelAlpha(s);
  // Adding 127 rounds to the nearest value: 200 at alpha 128 over 100 gives (25600 + 12700 + 127)
  // / 255 = 150.
  auto mix = [a](uint32_t sc, uint32_t bc) { return (sc * a + bc * (255 - a) + 127) / 255; };
  return 0xFF000000u | mix(s >> 16 & 0xFF, b >> 16 & 0xFF) << 16 | mix(s >> 8 & 0xFF, b >> 8 & 0xFF) << 8 |
         mix(s & 0xFF, b & 0xFF);
}

}  // namespace

TAnimatedGif::TAnimatedGif() : clock_(SteadyMilliseconds) { LoadFromStream(nullptr); }

TAnimatedGif::TAnimatedGif(TStream& stream) : clock_(SteadyMilliseconds) { LoadFromStream(stream); }

TAnimatedGif::~TAnimatedGif() {
  Clear();
  Reset();
}

void TAnimatedGif::Clear() { frames_.clear(); }

// Leaves the frames, the background mode and the clock alone, but sets the background colour to 0,
// so a colour has to be set after loading. Without canvas_ the next Advance starts again at the
// new size.
void TAnimatedGif::Reset() {
  currentFrame_ = -1;
  elapsed_ = 0;
  previousDisposal_ = 0;
  previousArea_ = {};
  backgroundColor_ = 0;
  width_ = height_ = 0;
  scaled_.reset();
  scaledStale_ = true;
  lastDrawn_.reset();
  canvas_.reset();
  previousCanvas_.reset();
  savedBackground_.reset();
}

void TAnimatedGif::LoadFromStream(std::nullptr_t) {
  Reset();
  gifBackground_ = 0;
  Clear();
}

void TAnimatedGif::LoadFromStream(TStream& stream) {
  Reset();
  TGifContents contents = ReadGifFile(stream);
  width_ = contents.Width;
  height_ = contents.Height;
  gifBackground_ = contents.Background;
  frames_ = std::move(contents.Frames);
}

// Needs at least one frame. Delays are used up one by one and the rest is carried over: with four
// frames of 100 ms, 50 ms elapsed and 180 more passed, 230 moves two frames on and leaves 30.
int TAnimatedGif::DueFrame(double now) {
  if (currentFrame_ < 0) {
    elapsed_ = 0;
    previousDisposal_ = 0;
    return 0;
  }
  elapsed_ += now - lastTime_;
  const int count = static_cast<int>(frames_.size());
  int due = currentFrame_;
  while (elapsed_ > frames_[due].Delay) {
    elapsed_ -= frames_[due].Delay;
    due = (due + 1) % count;
    if (due == currentFrame_) {
      // At most one round is caught up; the time beyond it is dropped, so that the next steps
      // run at the file's pace again instead of racing through the backlog.
      due = (due + 1) % count;
      // A single frame lands on 0 again and stays as it is. The round check also ends the loop
      // when all delays are 0.
      elapsed_ = 0;
      break;
    }
  }
  return due;
}

// Frames build on each other, so they are applied strictly in order. What the previous frame asked
// for on its disposal is done here, just before the next one is drawn; a new round clears the
// whole canvas instead.
void TAnimatedGif::CompositeNext() {
  int next = currentFrame_ + 1;
  bool restart = false;
  if (next >= static_cast<int>(frames_.size())) {
    next = 0;
    restart = true;
  }
  if (restart) {
    canvas_->Fill(kTransparentPixel);
  } else if (previousDisposal_ == 2) {
    // Back to the background: the area of the frame drawn last.
    for (int y = std::max(previousArea_.Top, 0); y < std::min(previousArea_.Bottom, canvas_->Height()); ++y) {
      canvas_->FillRange(kTransparentPixel, int64_t{y} * canvas_->Width() + previousArea_.Left, previousArea_.Width());
    }
  } else if (previousDisposal_ == 3 && previousCanvas_) {
    canvas_->PutImage(0, 0, *previousCanvas_, 0);
  }
  const TGifFrame& frame = frames_[next];
  // The copy has to be taken before this frame is drawn, since disposal 3 brings back the canvas
  // without it.
  if (frame.Disposal == 3) {
    if (!previousCanvas_) previousCanvas_ = std::make_unique<TMemBitmap>(width_, height_);
    previousCanvas_->PutImage(0, 0, *canvas_, 0);
  }
  canvas_->PutImage(frame.Left, frame.Top, *frame.Bitmap, 1);
  previousDisposal_ = frame.Disposal;
  previousArea_ = Bounds(frame.Left, frame.Top, frame.Bitmap->Width(), frame.Bitmap->Height());
  // Two flags, because two readers catch up separately: painting clears frameChanged_, Step clears
  // scaledStale_.
  frameChanged_ = true;
  scaledStale_ = true;
  canvas_->MarkChanged();
  currentFrame_ = next;
}

void TAnimatedGif::Step(int width, int height) {
  Advance();
  if (frames_.empty()) return;
  // Nobody writes into Scaled: whoever keeps it to change it (LastDrawn) makes it unique first.
  if (!scaledStale_ && scaled_ && scaled_->Width() == width && scaled_->Height() == height) return;
  // At the canvas's own size no copy is made, so scaled_ changes along with canvas_ when the next
  // frame is composited.
  if (width == canvas_->Width() && height == canvas_->Height()) scaled_ = TMemBitmapRef::Share(canvas_.get());
  else scaled_ = TMemBitmapRef::Adopt(canvas_->Resample(width, height));
  scaledStale_ = false;
}

void TAnimatedGif::Advance() {
  if (!canvas_) {
    canvas_ = TMemBitmapRef::Adopt(new TMemBitmap(width_, height_));
    canvas_->Fill(frames_.empty() ? ColorToPixel(gifBackground_) : kTransparentPixel);
    frameChanged_ = true;
    scaledStale_ = true;
  }
  if (frames_.empty()) return;
  const double now = clock_();
  // DueFrame measures from the old lastTime_, which may be replaced only afterwards. Skipped
  // frames are composited too: from frame 2 of four to frame 1 the loop runs through 3, 0 and 1.
  const int due = DueFrame(now);
  lastTime_ = now;
  while (currentFrame_ != due) CompositeNext();
}

// Takes the copy once and keeps it until the target size changes.
void TAnimatedGif::CaptureBackground(TCanvas& canvas, const TRect& rect) {
  if (savedBackground_ && !SameSize(savedBackground_.get(), rect)) savedBackground_.reset();
  const bool keeps = backgroundMode_ == TGifBackgroundMode::gbmSaveBackgroundOnce ||
                     backgroundMode_ == TGifBackgroundMode::gbmUpdateBackgroundContinuously;
  if (keeps && !savedBackground_) {
    savedBackground_ = std::make_unique<TMemBitmap>(rect.Width(), rect.Height());
    savedBackground_->CaptureBackground(canvas, rect.Left, rect.Top, backgroundColor_);
  }
}

// Paints the whole picture even if no new frame is due, as the canvas may have lost it.
void TAnimatedGif::Draw(TCanvas& canvas, const TRect& rect) {
  CaptureBackground(canvas, rect);
  lastDrawn_.reset();
  Step(rect.Width(), rect.Height());
  if (!scaled_) return;
  scaled_->DrawTo(canvas, rect.Left, rect.Top);
  frameChanged_ = false;
  lastDrawn_ = TMemBitmapRef::Adopt(scaled_->Clone());
}

void TAnimatedGif::Animate(TCanvas& canvas, const TRect& rect) {
  // Without a background saved by an earlier call there is nothing to update, and the mode itself
  // changes until it is set again. The test comes before CaptureBackground, which would fill
  // savedBackground_.
  if (backgroundMode_ == TGifBackgroundMode::gbmUpdateBackgroundContinuously && !savedBackground_) {
    backgroundMode_ = TGifBackgroundMode::gbmSaveBackgroundOnce;
  }
  CaptureBackground(canvas, rect);
  // Erasing without a colour has nothing to paint with, so it counts as simple.
  const bool simple = backgroundMode_ == TGifBackgroundMode::gbmSimplePaint ||
                      (backgroundMode_ == TGifBackgroundMode::gbmEraseBackground && backgroundColor_ == kGifNoBackground);
  if (simple) AnimateSimple(canvas, rect);
  else AnimateOverBackground(canvas, rect);
}

void TAnimatedGif::AnimateSimple(TCanvas& canvas, const TRect& rect) {
  lastDrawn_.reset();
  Step(rect.Width(), rect.Height());
  if (!scaled_) return;
  if (frameChanged_) {
    scaled_->DrawTo(canvas, rect.Left, rect.Top);
    frameChanged_ = false;
  }
  lastDrawn_ = TMemBitmapRef::Share(scaled_.get());
}

void TAnimatedGif::AnimateOverBackground(TCanvas& canvas, const TRect& rect) {
  // lastDrawn_ may share its pixels with canvas_ through scaled_. It gets its own before Step
  // composites, or the record of the last painting would be overwritten.
  if (SameSize(lastDrawn_.get(), rect)) lastDrawn_ = TMemBitmapRef::Adopt(lastDrawn_.release()->MakeUnique());
  else lastDrawn_.reset();
  Step(rect.Width(), rect.Height());
  if (!scaled_ || !frameChanged_) return;
  // With no usable record the frame is painted whole. The size test also guards the loop below,
  // which uses one index for all bitmaps.
  if (!lastDrawn_ || !SameSize(scaled_.get(), rect)) {
    scaled_->DrawTo(canvas, rect.Left, rect.Top);
    lastDrawn_ = TMemBitmapRef::Share(scaled_.get());
    frameChanged_ = false;
    return;
  }
  // Animate has sent simple painting elsewhere, so the other modes here have a savedBackground_ of
  // rect's size.
  const bool fromSaved = backgroundMode_ != TGifBackgroundMode::gbmEraseBackground;
  if (backgroundMode_ == TGifBackgroundMode::gbmUpdateBackgroundContinuously) UpdateSavedBackground(canvas, rect);
  const TMemPixel colour = ColorToPixel(backgroundColor_);
  const TMemPixel* s = scaled_->Data();
  TMemPixel* d = lastDrawn_->Data();
  // lastDrawn_ is read as the old picture and rewritten as the patch to paint. Pixels transparent
  // both before and now stay transparent in it.
  for (int i = 0; i < scaled_->PixelCount(); ++i) {
    const TMemPixel background = fromSaved ? savedBackground_->Data()[i] : colour;
    const uint32_t a = PixelAlpha(s[i]);
    if (a == 255) d[i] = s[i];
    else if (a > 0) d[i] = BlendOver(s[i], background);
    else if (PixelAlpha(d[i]) != 0) d[i] = background;  // erase what was drawn there before
  }
  lastDrawn_->MarkChanged();
  lastDrawn_->DrawTo(canvas, rect.Left, rect.Top);
  // Puts the plain frame back in place of the patch. Erased pixels hold background in the patch
  // and would otherwise count as drawn next time.
  lastDrawn_->PutImage(0, 0, *scaled_, 0);
  frameChanged_ = false;
}

void TAnimatedGif::UpdateSavedBackground(TCanvas& canvas, const TRect& rect) {
  TMemBitmap now(rect.Width(), rect.Height());
  now.CaptureBackground(canvas, rect.Left, rect.Top, backgroundColor_);
  const TMemPixel* shown = now.Data();
  const TMemPixel* before = lastDrawn_->Data();
  const TMemPixel* next = scaled_->Data();
  TMemPixel* saved = savedBackground_->Data();
  for (int i = 0; i < now.PixelCount(); ++i) {
    // A half transparent pixel on the canvas is a mixture, which tells nothing certain about the
    // background, so its saved value stays.
    const uint32_t drawn = PixelAlpha(before[i]);
    // The application painted over what we drew, or a pixel of ours is about to cover the canvas.
    if ((drawn == 255 && shown[i] != before[i]) || (PixelAlpha(next[i]) == 255 && drawn == 0)) saved[i] = shown[i];
  }
  savedBackground_->MarkChanged();
}


}  // namespace tsq
