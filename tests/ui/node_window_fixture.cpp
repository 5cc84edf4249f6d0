#include "tests/ui/node_window_fixture.h"

#include "kit/application.h"

namespace tsq::test {

TColor PixelOf(TControl& control, int x, int y) {
  GdkWindow* window = gtk_widget_get_window(control.Handle());
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, x, y, 0, 0, 1, 1);
  if (pixel == nullptr) return 0xFF000000;
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  const TColor color = RGBToColor(p[0], p[1], p[2]);
  g_object_unref(pixel);
  return color;
}

bool WaitForPixels(TForm& form, const std::function<bool()>& condition) {
  for (int round = 0; round < 400; ++round) {
    GdkWindow* window = gtk_widget_get_window(form.Handle());
    gdk_window_raise(window);
    gdk_window_invalidate_rect(window, nullptr, TRUE);
    gdk_flush();
    for (int i = 0; i < 5; ++i) Application().ProcessMessages();
    if (condition()) return true;
    g_usleep(10000);
  }
  return false;
}

}  // namespace tsq::test
