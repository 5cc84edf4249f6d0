/*
 * Draws through a temporary GC made for the control's window; the stride passed is width * 4, so
 * rows must follow each other unpadded.
 */
#include "kit/window_picture.h"

#include <gtk/gtk.h>

namespace tsq {

void PutPictureOnWindow(TControl& control, int width, int height, const uint8_t* rgbx) {
  if (!control.HandleAllocated() || width <= 0 || height <= 0) return;
  GdkWindow* window = gtk_widget_get_window(control.Handle());
  if (window == nullptr) return;
  GdkGC* gc = gdk_gc_new(window);
  gdk_draw_rgb_32_image(window, gc, 0, 0, width, height, GDK_RGB_DITHER_NONE, rgbx, width * 4);
  g_object_unref(gc);
}

}  // namespace tsq
