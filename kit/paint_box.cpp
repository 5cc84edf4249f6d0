#include "kit/paint_box.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "kit/change_guard.h"

namespace tsq {

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner) {}

GtkWidget* TPaintBox::CreateWidget() { return MadeWindowless() ? TControl::CreateWidget() : gtk_drawing_area_new(); }

TCanvas& TPaintBox::Canvas() {
  if (painting_) return canvas_.Canvas();
  bool shown = HandleAllocated() && gtk_widget_get_realized(Handle());
  return canvas_.Bind(shown ? gtk_widget_get_window(Handle()) : nullptr, Width(), Height(), WindowOffset());
}

void TPaintBox::Paint(GdkEventExpose* event) {
  TControlCanvas::TPaintScope scope(canvas_, event, Width(), Height(), WindowOffset());
  TChangeGuard guard(painting_);
  if (onPaint_) onPaint_(this);
  if (Focused()) PaintFocus(event);
}

// GTK's dotted focus frame over a white line under it: the box may be painted in any colour,
// the frame's own among them (a black swatch).
void TPaintBox::PaintFocus(GdkEventExpose* event) {
  GtkWidget* widget = Handle();
  const int width = Width() - 4, height = Height() - 4;
  if (width < 2 || height < 2) return;
  GtkStyle* style = gtk_widget_get_style(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  // A windowless box paints into its host's window, at its own place there.
  const TPoint origin = WindowOffset();
  const int x = origin.X + 2, y = origin.Y + 2;
  gdk_gc_set_clip_rectangle(style->white_gc, &event->area);
  gdk_draw_rectangle(window, style->white_gc, FALSE, x, y, width - 1, height - 1);
  gdk_gc_set_clip_rectangle(style->white_gc, nullptr);
  gtk_paint_focus(style, window, GTK_STATE_NORMAL, &event->area, widget, "button", x, y, width, height);
}

void TPaintBox::FocusChanged(bool) { Invalidate(); }

// Only the focused control gets keys: a box that takes the focus answers them as a button does.
void TPaintBox::KeyDown(uint32_t& key, TShiftState shift) {
  TControl::KeyDown(key, shift);
  if (key != GDK_Return && key != GDK_KP_Enter && key != GDK_space) return;
  key = 0;
  Click();
}

}  // namespace tsq
