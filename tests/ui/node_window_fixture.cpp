#include "tests/ui/node_window_fixture.h"

#include "kit/application.h"

namespace tsq::test {

TColor PixelOf(TControl& control, int x, int y) {
  GtkWidget* widget = control.Handle();
  GdkWindow* window = gtk_widget_get_window(widget);
  // A windowless control lies at its allocation in its ancestor's window.
  if (!gtk_widget_get_has_window(widget)) x += widget->allocation.x, y += widget->allocation.y;
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, x, y, 0, 0, 1, 1);
  if (pixel == nullptr) return 0xFF000000;
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  const TColor color = RGBToColor(p[0], p[1], p[2]);
  g_object_unref(pixel);
  return color;
}

bool PixelsShow(TForm& form, const std::function<bool()>& condition) {
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  gdk_window_raise(window);
  gdk_window_invalidate_rect(window, nullptr, TRUE);
  // The main loop runs until after GTK's redraw step, and reading a pixel asks the server, which
  // has done the drawing sent before it.
  Application().ProcessMessages();
  return condition();
}

}  // namespace tsq::test
