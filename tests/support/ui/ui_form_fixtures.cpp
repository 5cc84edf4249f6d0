/*
 * Reads shown forms back from the display and sets them up for it. Pixels come from the X server
 * as small pixbufs, so a form has to be shown, and raised by RaiseForReading if others may cover
 * it, before they are asked for. The line checks share one scan, with the colour check passing its
 * comparison as the predicate.
 */
#include "tests/support/ui/ui_form_fixtures.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "kit/memo.h"
#include "kit/panel.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {

TColor ControlPixel(TControl& control, int x, int y) {
  GtkWidget* widget = control.Handle();
  GdkWindow* window = gtk_widget_get_window(widget);
  // A windowless control lies at its allocation in its ancestor's window.
  if (!gtk_widget_get_has_window(widget)) x += widget->allocation.x, y += widget->allocation.y;
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, x, y, 0, 0, 1, 1);
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  TColor color = RGBToColor(p[0], p[1], p[2]);
  g_object_unref(pixel);
  return color;
}

void RaiseForReading(TForm& form) {
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  gdk_window_raise(window);
  // TRUE takes in the child windows, so controls with windows of their own repaint too.
  gdk_window_invalidate_rect(window, nullptr, TRUE);
  gdk_flush();
  TInputDriver::ProcessEvents();
}

std::string ViewerTextShownBy(TScriptedDialogService& dialogs, const std::function<void()>& click) {
  std::string text;
  // Set up before the click, since the viewer appears during it; the text stays empty if this
  // answer never runs.
  dialogs.AnswerForm([&](TForm& viewer) {
    text = TInputDriver::Find<TMemo>(viewer, "ErrorMemo").Text();
    viewer.Close();
  });
  click();
  return text;
}

bool ListLineHasPixel(TListBox& list, int line, const std::function<bool(int r, int g, int b)>& wanted) {
  const TRect rect = list.ItemRect(line);
  // The list's handle holds a viewport and that holds the widget with the lines; the line's
  // rectangle is used as coordinates in that innermost widget's window.
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(list.Handle()));
  GdkWindow* window = gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(viewport)));
  GdkPixbuf* pixels = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, rect.Left, rect.Top, 0, 0,
                                                   rect.Right - rect.Left, rect.Bottom - rect.Top);
  // An unreadable window counts as no match.
  if (pixels == nullptr) return false;
  const int stride = gdk_pixbuf_get_rowstride(pixels), channels = gdk_pixbuf_get_n_channels(pixels);
  const guchar* data = gdk_pixbuf_get_pixels(pixels);
  bool found = false;
  for (int y = 0; y < rect.Bottom - rect.Top && !found; ++y)
    for (int x = 0; x < rect.Right - rect.Left && !found; ++x) {
      // Rows are stepped by the stride, which may include padding beyond width times channels.
      const guchar* p = data + y * stride + x * channels;
      found = wanted(p[0], p[1], p[2]);
    }
  g_object_unref(pixels);
  return found;
}

bool ListLineHasColour(TListBox& list, int line, TColor colour, int tolerance) {
  return ListLineHasPixel(list, line, [&](int r, int g, int b) {
    // The bound itself is excluded: with 60, a channel 59 away passes and one 60 away fails.
    return std::abs(r - ColorRed(colour)) < tolerance && std::abs(g - ColorGreen(colour)) < tolerance &&
           std::abs(b - ColorBlue(colour)) < tolerance;
  });
}

std::unique_ptr<TForm> DockInSettingsPanel(TForm& form, int left, int top, int width, int height) {
  auto host = std::make_unique<TForm>();
  host->SetBounds(left, top, width, height);
  auto* panel = new TPanel(host.get());
  panel->SetName("SettingsPanel");
  panel->SetAlign(TAlign::alClient);
  panel->SetParent(host.get());
  // The form gets its parent before it is shown, so that it first appears inside the panel.
  form.SetParent(panel);
  form.SetAlign(TAlign::alClient);
  form.Show();
  host->Show();
  TInputDriver::ProcessEvents();
  return host;
}

}  // namespace tsq::test
