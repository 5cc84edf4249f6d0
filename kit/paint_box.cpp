#include "kit/paint_box.h"

#include <gtk/gtk.h>

#include "kit/change_guard.h"

namespace tsq {

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner) {}

GtkWidget* TPaintBox::CreateWidget() { return gtk_drawing_area_new(); }

TCanvas& TPaintBox::Canvas() {
  if (painting_) return canvas_.Canvas();
  bool shown = HandleAllocated() && gtk_widget_get_realized(Handle());
  return canvas_.Bind(shown ? gtk_widget_get_window(Handle()) : nullptr, Width(), Height());
}

void TPaintBox::Paint(GdkEventExpose* event) {
  TControlCanvas::TPaintScope scope(canvas_, event, Width(), Height());
  TChangeGuard guard(painting_);
  if (onPaint_) onPaint_(this);
}

}  // namespace tsq
