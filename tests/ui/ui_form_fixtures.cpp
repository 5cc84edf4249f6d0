/*
 * Raises or docks forms and reads single pixels back from their windows; both setups finish by
 * processing events before they return.
 */
#include "tests/ui/ui_form_fixtures.h"

#include <gtk/gtk.h>

#include "kit/input_driver.h"
#include "kit/panel.h"

namespace tsq::test {

TColor ControlPixel(TControl& control, int x, int y) {
  GdkWindow* window = gtk_widget_get_window(control.Handle());
  // The null destination makes GDK allocate the pixbuf, hence the unref once its bytes are copied
  // out.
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
  // Waits until the X server has handled the raise, before events are processed.
  gdk_flush();
  TInputDriver::ProcessEvents();
}

std::unique_ptr<TForm> DockInSettingsPanel(TForm& form, int left, int top, int width, int height) {
  auto host = std::make_unique<TForm>();
  host->SetBounds(left, top, width, height);
  auto* panel = new TPanel(host.get());
  panel->SetName("SettingsPanel");
  panel->SetAlign(TAlign::alClient);
  panel->SetParent(host.get());
  form.SetParent(panel);
  // Form and panel both fill their parent, so the host's width and height size the form.
  form.SetAlign(TAlign::alClient);
  form.Show();
  host->Show();
  TInputDriver::ProcessEvents();
  return host;
}

}  // namespace tsq::test
