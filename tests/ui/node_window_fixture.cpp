#include "tests/ui/node_window_fixture.h"

#include "kit/application.h"
#include "tests/support/poll_until.h"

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
  // Each look follows a raise and a redraw of the form.
  const auto redraw = [&] {
    GdkWindow* window = gtk_widget_get_window(form.Handle());
    gdk_window_raise(window);
    gdk_window_invalidate_rect(window, nullptr, TRUE);
    gdk_flush();
    for (int i = 0; i < 5; ++i) Application().ProcessMessages();
  };
  redraw();
  return PollUntil(condition, [&] {
    g_usleep(1000);
    redraw();
  });
}

}  // namespace tsq::test
