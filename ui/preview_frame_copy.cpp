/*
 * Keeps one frame in memory: Capture reads the back buffer and reverses its rows, which GL
 * delivers bottom first, and PaintOn puts the result on a window.
 */
#include "ui/preview_frame_copy.h"

#include <cstring>

#include "gl/gl_loader.h"
#include "kit/window_picture.h"

namespace tsq {

void TPreviewFrameCopy::Capture(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
  GLint packAlignment = 4;
  gl::glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // The buffer has no padding between rows. With an alignment of 8, a row 3 pixels wide would take
  // 16 bytes instead of 12 and GL would write past the end.
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadBuffer(GL_BACK);
  gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  gl::glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  rgba_.resize(bottomUp.size());
  for (int row = 0; row < height; ++row)
    std::memcpy(&rgba_[rowBytes * static_cast<size_t>(row)], &bottomUp[rowBytes * static_cast<size_t>(height - 1 - row)],
                rowBytes);
  width_ = width;
  height_ = height;
}

void TPreviewFrameCopy::PaintOn(TControl& control) const {
  if (rgba_.empty()) return;
  // The alpha byte goes where X shows nothing.
  PutPictureOnWindow(control, width_, height_, rgba_.data());
}

}  // namespace tsq
