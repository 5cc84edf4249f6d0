#include "ui/preview_frame_copy.h"

#include <gtk/gtk.h>

#include <cstring>

#include "gl/gl_loader.h"

namespace tsq {

void TPreviewFrameCopy::Capture(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
  GLint packAlignment = 4;
  gl::glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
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

void TPreviewFrameCopy::PaintOn(GtkWidget* widget) const {
  if (rgba_.empty() || widget == nullptr) return;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return;
  GdkGC* gc = gdk_gc_new(window);
  // Four bytes a pixel, red, green, blue and one that X does not show.
  gdk_draw_rgb_32_image(window, gc, 0, 0, width_, height_, GDK_RGB_DITHER_NONE, rgba_.data(), width_ * 4);
  g_object_unref(gc);
}

}  // namespace tsq
