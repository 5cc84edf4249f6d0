#include "kit/scroll_box.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "kit/callback_guard.h"
#include "kit/change_guard.h"
#include "kit/stacking_fixed.h"

namespace tsq {
namespace {

void RangeChangedCallback(GtkAdjustment*, gpointer data) {
  auto* box = static_cast<TScrollBox*>(data);
  GuardCallback([&] { box->HandleScrollRangeChanged(); });
}

void ValueChangedCallback(GtkAdjustment*, gpointer data) {
  auto* box = static_cast<TScrollBox*>(data);
  GuardCallback([&] { box->HandleScrolled(); });
}

// GtkViewport paints its whole area at once on every move of its adjustments, in the middle of
// whatever moved them: a delete that passes the focus to a window out of view painted the canvas
// then and again after it. The box's own scrolls move the scrolled area's window without that
// paint, and what they uncover is painted with everything else the command changed, when GTK
// redraws. The user's own scrolls (bars, wheel) are GtkViewport's as before.
void MoveQuietly(GtkScrolledWindow* scrolled, GtkAdjustment* adjustment, double value) {
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(scrolled));
  if (!GTK_IS_VIEWPORT(viewport) || !gtk_widget_get_realized(viewport)) {
    gtk_adjustment_set_value(adjustment, value);
    return;
  }
  g_signal_handlers_block_matched(adjustment, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, viewport);
  gtk_adjustment_set_value(adjustment, value);
  g_signal_handlers_unblock_matched(adjustment, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, viewport);
  GtkViewport* port = GTK_VIEWPORT(viewport);
  const int x = -static_cast<int>(gtk_adjustment_get_value(gtk_viewport_get_hadjustment(port)));
  const int y = -static_cast<int>(gtk_adjustment_get_value(gtk_viewport_get_vadjustment(port)));
  GdkWindow* area = gtk_viewport_get_bin_window(port);
  gint oldX = 0;
  gint oldY = 0;
  gdk_window_get_position(area, &oldX, &oldY);
  if (x != oldX || y != oldY) gdk_window_move(area, x, y);
}

// Moves the adjustment as little as it takes to show [lower, upper), its lower end first.
void ShowRange(GtkScrolledWindow* scrolled, GtkAdjustment* adjustment, int lower, int upper) {
  const double page = gtk_adjustment_get_page_size(adjustment);
  double value = gtk_adjustment_get_value(adjustment);
  if (upper > value + page) value = upper - page;
  if (lower < value) value = lower;
  const double highest = gtk_adjustment_get_upper(adjustment) - page;
  value = std::max(gtk_adjustment_get_lower(adjustment), std::min(value, highest));
  if (value != gtk_adjustment_get_value(adjustment)) MoveQuietly(scrolled, adjustment, value);
}

// Whether the page shows [lower, upper), or as much of it as fits from its lower end.
bool Shows(GtkAdjustment* adjustment, int lower, int upper) {
  const double page = gtk_adjustment_get_page_size(adjustment);
  const double value = gtk_adjustment_get_value(adjustment);
  return lower >= value && std::min<double>(upper, lower + page) <= value + page;
}

void HierarchyChangedCallback(GtkWidget*, GtkWidget*, gpointer data) {
  auto* box = static_cast<TScrollBox*>(data);
  GuardCallback([&] { box->WatchWindowFocus(); });
}

void WindowFocusCallback(GtkWindow*, GtkWidget* focus, gpointer data) {
  auto* box = static_cast<TScrollBox*>(data);
  GuardCallback([&] { box->HandleWindowFocus(focus); });
}

}  // namespace

TScrollBox::TScrollBox(TComponent* owner) : TControl(owner) {}

TScrollBox::~TScrollBox() {
  StopWatchingWindowFocus();
  // The widget goes after this part of the box, and tells of its new place as it goes.
  if (HandleAllocated()) g_signal_handlers_disconnect_by_func(Widget(), gpointer(HierarchyChangedCallback), this);
}

GtkWidget* TScrollBox::CreateWidget() {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  // GTK makes a scrolled window a Tab stop of its own wherever nothing inside takes the focus,
  // and draws no focus there: a stop that shows nothing. The box is one only where the program
  // lets its area take the focus, and then shows it.
  gtk_widget_set_can_focus(scrolled, FALSE);
  // The area grows with the children, since a GtkFixed asks for room up to their far edges.
  // It may hold thousands of windowless children: a grid of them finds what an expose shows.
  GtkWidget* area = NewStackingFixed();
  gtk_fixed_set_has_window(GTK_FIXED(area), TRUE);
  gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scrolled), area);
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(scrolled));
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
  // GTK paints a widget whole when its size changes; the box draws no frame, and a window that
  // grows is asked by the window system to paint only what it uncovers. The box growing or
  // shrinking (the settings below it docked or gone) paints no child that stays in view.
  gtk_widget_set_redraw_on_allocate(viewport, FALSE);
  gtk_widget_set_redraw_on_allocate(area, FALSE);
  gtk_widget_show(area);
  SetClientWidget(area);
  return scrolled;
}

void TScrollBox::Paint(GdkEventExpose* event) {
  GtkWidget* area = ClientWidget();
  TControlCanvas::TPaintScope scope(canvas_, event, area->allocation.width, area->allocation.height);
  paintArea_ = Bounds(event->area.x, event->area.y, event->area.width, event->area.height);
  PaintCanvas(canvas_.Canvas());
  if (gtk_widget_has_focus(area)) PaintFocus(event);
}

// GTK's focus frame around the part of the area in view.
void TScrollBox::PaintFocus(GdkEventExpose* event) {
  GtkWidget* area = ClientWidget();
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Widget());
  GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(scrolled);
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(scrolled);
  const int left = static_cast<int>(gtk_adjustment_get_value(h));
  const int top = static_cast<int>(gtk_adjustment_get_value(v));
  const int width = std::min(static_cast<int>(gtk_adjustment_get_page_size(h)), area->allocation.width - left);
  const int height = std::min(static_cast<int>(gtk_adjustment_get_page_size(v)), area->allocation.height - top);
  if (width < 2 || height < 2) return;
  gtk_paint_focus(gtk_widget_get_style(area), gtk_widget_get_window(area), GTK_STATE_NORMAL, &event->area, area,
                  "scrollbox", left, top, width, height);
}

void TScrollBox::FocusChanged(bool) { Invalidate(); }

// The scrolled area has a window of its own, in whose pixels its children stand.
void TScrollBox::InvalidateArea(const TRect& area) {
  GtkWidget* client = ClientWidget();
  if (client == nullptr || !gtk_widget_get_realized(client) || area.Width() <= 0 || area.Height() <= 0) return;
  const GdkRectangle box{area.Left, area.Top, area.Width(), area.Height()};
  gdk_window_invalidate_rect(gtk_widget_get_window(client), &box, TRUE);
}

void TScrollBox::ConnectSignals() {
  TControl::ConnectSignals();
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Widget());
  for (GtkAdjustment* adjustment :
       {gtk_scrolled_window_get_hadjustment(scrolled), gtk_scrolled_window_get_vadjustment(scrolled)}) {
    g_signal_connect(adjustment, "changed", G_CALLBACK(RangeChangedCallback), this);
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(ValueChangedCallback), this);
  }
  g_signal_connect(Widget(), "hierarchy-changed", G_CALLBACK(HierarchyChangedCallback), this);
  WatchWindowFocus();
}

// A control inside that takes the keyboard focus (by Tab, say) is scrolled into view, as a GTK
// scrolled window does for its focus child. GTK's own way, the focus adjustments of the area,
// follows the chain of focus children, which the kit's nested controls do not keep whole; the
// window's own focus is what the user sees.
void TScrollBox::WatchWindowFocus() {
  GtkWidget* toplevel = gtk_widget_get_toplevel(Widget());
  GtkWidget* window = GTK_IS_WINDOW(toplevel) ? toplevel : nullptr;
  if (window == focusWindow_) return;
  StopWatchingWindowFocus();
  if (window == nullptr) return;
  focusWindow_ = window;
  g_object_add_weak_pointer(G_OBJECT(focusWindow_), reinterpret_cast<gpointer*>(&focusWindow_));
  focusHandler_ = g_signal_connect_after(focusWindow_, "set-focus", G_CALLBACK(WindowFocusCallback), this);
}

void TScrollBox::StopWatchingWindowFocus() {
  if (focusWindow_ == nullptr) return;
  g_signal_handler_disconnect(focusWindow_, focusHandler_);
  g_object_remove_weak_pointer(G_OBJECT(focusWindow_), reinterpret_cast<gpointer*>(&focusWindow_));
  focusWindow_ = nullptr;
  focusHandler_ = 0;
}

void TScrollBox::HandleWindowFocus(GtkWidget* focus) {
  GtkWidget* area = ClientWidget();
  if (focus == nullptr || area == nullptr || !gtk_widget_is_ancestor(focus, area)) return;
  // The whole control the focus lies in, at the bounds the program gave it (a list's frame and
  // scroll bars included).
  gint x = 0;
  gint y = 0;
  int width = focus->allocation.width;
  int height = focus->allocation.height;
  TControl* control = ControlOfWidget(focus);
  if (control != nullptr && control != this && gtk_widget_is_ancestor(control->Handle(), area)) {
    const TPoint place = control->ClientToScreen(TPoint{});
    const TPoint areaPlace = ClientToScreen(TPoint{});
    x = place.X - areaPlace.X;
    y = place.Y - areaPlace.Y;
    width = control->Width();
    height = control->Height();
  } else if (!gtk_widget_translate_coordinates(focus, area, 0, 0, &x, &y)) {
    return;
  }
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Widget());
  ShowRange(scrolled, gtk_scrolled_window_get_hadjustment(scrolled), x, x + width);
  ShowRange(scrolled, gtk_scrolled_window_get_vadjustment(scrolled), y, y + height);
}

void TScrollBox::ChildRemoved(TControl& child) {
  TControl::ChildRemoved(child);
  if (&child == scrollTarget_) scrollTarget_ = nullptr;
}

void TScrollBox::ScrollInView(TControl& child) {
  scrollTarget_ = child.Parent() == this ? &child : nullptr;
  if (HandleAllocated()) ShowScrollTarget();
}

void TScrollBox::HandleScrollRangeChanged() {
  if (scrollTarget_ != nullptr) ShowScrollTarget();
  // The focus frame follows the part in view.
  if (ClientWidget() != nullptr && gtk_widget_has_focus(ClientWidget())) Invalidate();
}

// A scroll that takes the target out of view is the user's own (GTK's own moves keep a range in
// view that the box has just shown) and lets the target go: from then on the user decides.
void TScrollBox::HandleScrolled() {
  if (scrollingToTarget_ || scrollTarget_ == nullptr) return;
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Handle());
  const TControl& child = *scrollTarget_;
  if (!Shows(gtk_scrolled_window_get_hadjustment(scrolled), child.Left(), child.Left() + child.Width()) ||
      !Shows(gtk_scrolled_window_get_vadjustment(scrolled), child.Top(), child.Top() + child.Height()))
    scrollTarget_ = nullptr;
}

void TScrollBox::ShowScrollTarget() {
  TChangeGuard guard(scrollingToTarget_);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(Handle());
  const TControl& child = *scrollTarget_;
  ShowRange(scrolled, gtk_scrolled_window_get_hadjustment(scrolled), child.Left(), child.Left() + child.Width());
  ShowRange(scrolled, gtk_scrolled_window_get_vadjustment(scrolled), child.Top(), child.Top() + child.Height());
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
