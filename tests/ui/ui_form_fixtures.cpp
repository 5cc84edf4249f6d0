#include "tests/ui/ui_form_fixtures.h"

#include <gtk/gtk.h>

#include "kit/input_driver.h"

namespace tsq::test {

TColor ControlPixel(TControl& control, int x, int y) {
  GdkWindow* window = gtk_widget_get_window(control.Handle());
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, x, y, 0, 0, 1, 1);
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  TColor color = RGBToColor(p[0], p[1], p[2]);
  g_object_unref(pixel);
  return color;
}

void RaiseForReading(TForm& form) {
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  gdk_window_raise(window);
  gdk_window_invalidate_rect(window, nullptr, TRUE);
  gdk_flush();
  TInputDriver::ProcessEvents();
}

}  // namespace tsq::test
