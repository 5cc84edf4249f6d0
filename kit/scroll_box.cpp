#include "kit/scroll_box.h"

#include <gtk/gtk.h>

namespace tsq {

TScrollBox::TScrollBox(TComponent* owner) : TControl(owner) {}

GtkWidget* TScrollBox::CreateWidget() {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  // The area grows with the children, since a GtkFixed asks for room up to their far edges.
  GtkWidget* area = TControl::CreateWidget();
  gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scrolled), area);
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(gtk_bin_get_child(GTK_BIN(scrolled))), GTK_SHADOW_NONE);
  gtk_widget_show(area);
  SetClientWidget(area);
  return scrolled;
}

void TScrollBox::Paint(GdkEventExpose* event) {
  GtkWidget* area = ClientWidget();
  TControlCanvas::TPaintScope scope(canvas_, event, area->allocation.width, area->allocation.height);
  PaintCanvas(canvas_.Canvas());
}

TPoint TScrollBox::ScrollPosition() {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Handle());
  return TPoint{static_cast<int>(gtk_adjustment_get_value(gtk_scrolled_window_get_hadjustment(scrolled))),
                static_cast<int>(gtk_adjustment_get_value(gtk_scrolled_window_get_vadjustment(scrolled)))};
}

void TScrollBox::SetScrollPosition(TPoint position) {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Handle());
  gtk_adjustment_set_value(gtk_scrolled_window_get_hadjustment(scrolled), position.X);
  gtk_adjustment_set_value(gtk_scrolled_window_get_vadjustment(scrolled), position.Y);
}

namespace {

// The bar's thickness and the space between it and the scrolled area.
GtkRequisition ScrollBarRoom(GtkScrolledWindow* scrolled, GtkWidget* bar) {
  GtkRequisition size{};
  gtk_widget_size_request(bar, &size);
  gint spacing = 0;
  gtk_widget_style_get(GTK_WIDGET(scrolled), "scrollbar-spacing", &spacing, nullptr);
  return GtkRequisition{size.width + spacing, size.height + spacing};
}

}  // namespace

int TScrollBox::VerticalScrollBarRoom() {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Handle());
  return ScrollBarRoom(scrolled, gtk_scrolled_window_get_vscrollbar(scrolled)).width;
}

int TScrollBox::HorizontalScrollBarRoom() {
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Handle());
  return ScrollBarRoom(scrolled, gtk_scrolled_window_get_hscrollbar(scrolled)).height;
}

void TScrollBox::SetScrollBarsShown(bool horizontal, bool vertical) {
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Handle()), horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER,
                                 vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
}

}  // namespace tsq
