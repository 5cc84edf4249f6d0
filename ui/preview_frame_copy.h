#pragma once
// The last frame the preview window put on the screen, kept in memory. GL keeps no copy of a
// window's contents, and while the render thread's work keeps the GL driver busy the window
// cannot draw a frame without waiting for it (see render/render_gate.h): a window that X asks to
// draw again meanwhile (it was uncovered) gets its previous frame back from here, without GL.
#include <cstdint>
#include <vector>

namespace tsq {

class TControl;

class TPreviewFrameCopy {
public:
  // GUI thread, with the frame drawn into the back buffer of the current context, which has
  // the given size.
  void Capture(int width, int height);
  // Puts the copy on the control's window at its top left corner; nothing before a capture or
  // while the control has no window.
  void PaintOn(TControl& control) const;

  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;  // top row first, as X takes it
};

}  // namespace tsq
