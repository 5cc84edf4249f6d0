// Windowless controls: drawn into the window of the nearest ancestor that has one, which finds the
// windowless descendant under the pointer and hands it the events, as X does for windows.
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "kit/callback_guard.h"
#include "kit/control.h"
#include "kit/gtk_input.h"
#include "kit/stacking_fixed.h"

namespace tsq {
namespace {

constexpr guint kAnyButtonMask =
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

// The windowless control that took the press of a held button: it gets the pointer's events until
// the last button is up, as X gives them to the window that was pressed.
TControl* pressedWindowless = nullptr;
// The windowless control under the pointer, whose cursor its host's window shows.
TControl* hoveredWindowless = nullptr;

bool Holds(const GtkAllocation& area, int x, int y) {
  return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

// The control whose own widget this is; nullptr for a part of a control (a panel's caption).
TControl* OwnControlOf(GtkWidget* widget) {
  TControl* control = TControl::ControlOfWidget(widget);
  return control != nullptr && control->HandleAllocated() && control->Handle() == widget ? control : nullptr;
}

bool IsInside(TControl* control, TControl* ancestor) {
  for (; control != nullptr; control = control->Parent())
    if (control == ancestor) return true;
  return false;
}

// The windowless controls raised since the last time raises were applied.
std::vector<TControl*>& PendingRaises() {
  static std::vector<TControl*> pending;
  return pending;
}
int64_t raiseCount = 0;

gboolean ApplyRaisesCallback(gpointer) {
  GuardCallback([] { TControl::ApplyPendingRaises(); });
  return FALSE;
}

void SetWindowCursor(GdkWindow* window, TCursor cursor) {
  if (window == nullptr) return;
  GdkCursor* shown = NewGdkCursor(cursor);
  gdk_window_set_cursor(window, shown);
  if (shown != nullptr) gdk_cursor_unref(shown);
}

// The links of the raised children go to the end of the list, in the order they were raised: one
// walk of the list for all of them.
// orderOf tells when a child was raised, or -1 when it was not.
template <typename RaiseOrderOf>
void RaiseInList(GtkFixed* fixed, RaiseOrderOf orderOf) {
  GList* kept = nullptr;
  GList* keptTail = nullptr;
  std::vector<std::pair<int64_t, GList*>> raisedLinks;
  for (GList* it = fixed->children; it != nullptr;) {
    GList* next = it->next;
    it->prev = it->next = nullptr;
    if (const int64_t order = orderOf(static_cast<GtkFixedChild*>(it->data)->widget); order >= 0) {
      raisedLinks.emplace_back(order, it);
    } else {
      if (keptTail == nullptr) kept = it;
      else keptTail->next = it, it->prev = keptTail;
      keptTail = it;
    }
    it = next;
  }
  std::sort(raisedLinks.begin(), raisedLinks.end());
  for (auto& [order, link] : raisedLinks) {
    if (keptTail == nullptr) kept = link;
    else keptTail->next = link, link->prev = keptTail;
    keptTail = link;
  }
  fixed->children = kept;
  if (!raisedLinks.empty()) gtk_widget_queue_draw(GTK_WIDGET(fixed));
}

}  // namespace

bool TControl::Windowless() const {
  if (parent_ == nullptr) return false;
  return windowless_ || parent_->Windowless();
}

TPoint TControl::WindowOffset() const {
  if (!madeWindowless_ || client_ == nullptr) return TPoint{};
  return TPoint{client_->allocation.x, client_->allocation.y};
}

TControl* TControl::WindowedHost() {
  TControl* host = this;
  while (host->madeWindowless_ && host->parent_ != nullptr) host = host->parent_;
  return host;
}

// The children's widgets lie in the GtkFixed's list in the order they are drawn, the topmost last;
// a canvas of many finds the few under the point in its grid.
TControl* TControl::WindowlessControlAt(GdkWindow* window, int x, int y) {
  if (!PendingRaises().empty()) ApplyPendingRaises();
  if (window == nullptr || client_ == nullptr || !GTK_IS_FIXED(client_) || gtk_widget_get_window(client_) != window)
    return this;
  auto holder = [&](GtkWidget* widget) -> TControl* {
    TControl* child = OwnControlOf(widget);
    if (child == nullptr || !child->madeWindowless_ || !gtk_widget_get_mapped(widget)) return nullptr;
    return Holds(widget->allocation, x, y) ? child : nullptr;
  };
  if (IsStackingFixed(client_)) {
    for (GtkWidget* widget : StackingFixedChildrenAt(client_, x, y))
      if (TControl* child = holder(widget)) return child->WindowlessControlAt(window, x, y);
    return this;
  }
  for (GList* link = g_list_last(GTK_FIXED(client_)->children); link != nullptr; link = link->prev)
    if (TControl* child = holder(static_cast<GtkFixedChild*>(link->data)->widget))
      return child->WindowlessControlAt(window, x, y);
  return this;
}

bool TControl::PaintsWholeArea() const {
  return madeWindowless_ && widget_ != nullptr && widget_ == client_ && GTK_IS_FIXED(client_);
}

TControl* TControl::PointerTarget(double x, double y, TPoint& local) {
  if (madeWindowless_) {
    // Reached straight from GTK only while it holds a grab; the point is one of the host's window.
    const TPoint offset = WindowOffset();
    local = TPoint{static_cast<int>(x) - offset.X, static_cast<int>(y) - offset.Y};
    return this;
  }
  // GTK gave the event to a windowless descendant that holds a grab already; what it left
  // bubbles up to here and is not this control's.
  if (GtkWidget* grab = gtk_grab_get_current(); grab != nullptr && grab != client_ && gtk_widget_is_ancestor(grab, client_)) {
    TControl* holder = ControlOfWidget(grab);
    if (holder != nullptr && holder->madeWindowless_) return nullptr;
  }
  TControl* target = IsInside(pressedWindowless, this)
                         ? pressedWindowless
                         : WindowlessControlAt(gtk_widget_get_window(client_), static_cast<int>(x), static_cast<int>(y));
  if (target != this && !gtk_widget_is_sensitive(target->client_)) return nullptr;
  const TPoint offset = target->WindowOffset();
  local = TPoint{static_cast<int>(x) - offset.X, static_cast<int>(y) - offset.Y};
  return target;
}

bool TControl::RouteButton(GdkEventButton* event) {
  TPoint local;
  TControl* target = PointerTarget(event->x, event->y, local);
  if (target == nullptr) return false;
  TControl* host = WindowedHost();
  if (event->type == GDK_BUTTON_PRESS && target != this && target->madeWindowless_) {
    pressedWindowless = target;
    host->TrackWindowlessHover(target);
  }
  const bool handled = target->DispatchButton(event, local.X, local.Y);
  const guint buttonMask = event->button >= 1 && event->button <= 5 ? GDK_BUTTON1_MASK << (event->button - 1) : 0;
  if (event->type == GDK_BUTTON_RELEASE && (event->state & kAnyButtonMask & ~buttonMask) == 0) {
    // The pointer is in whatever lies under it again.
    pressedWindowless = nullptr;
    if (host->client_ != nullptr && event->window == gtk_widget_get_window(host->client_)) {
      TControl* under = host->WindowlessControlAt(event->window, static_cast<int>(event->x), static_cast<int>(event->y));
      host->TrackWindowlessHover(under != host ? under : nullptr);
    }
  }
  return handled;
}

bool TControl::RouteMotion(GdkEventMotion* event) {
  TPoint local;
  TControl* target = PointerTarget(event->x, event->y, local);
  if (target == nullptr) return false;
  if (!madeWindowless_ && pressedWindowless == nullptr) TrackWindowlessHover(target != this ? target : nullptr);
  return target->DispatchMotion(event, local.X, local.Y);
}

// A wheel that a control does not take goes on to its parents, as GTK passes it on.
bool TControl::RouteScroll(GdkEventScroll* event) {
  TPoint local;
  TControl* target = PointerTarget(event->x, event->y, local);
  for (TControl* control = target; control != nullptr; control = control->parent_) {
    const TPoint offset = control->WindowOffset();
    const TPoint point{static_cast<int>(event->x) - offset.X, static_cast<int>(event->y) - offset.Y};
    if (control->DispatchScroll(event, control == target ? local.X : point.X, control == target ? local.Y : point.Y))
      return true;
    if (control == this || !control->madeWindowless_) break;
  }
  return false;
}

void TControl::TrackWindowlessHover(TControl* target) {
  if (target == hoveredWindowless) return;
  TControl* left = hoveredWindowless;
  hoveredWindowless = target;
  if (left != nullptr) left->MouseLeave();
  if (target != nullptr) target->MouseEnter();
  if (client_ != nullptr && gtk_widget_get_realized(client_))
    SetWindowCursor(gtk_widget_get_window(client_), hoveredWindowless != nullptr ? hoveredWindowless->cursor_ : cursor_);
}

void TControl::TrackWindowlessHoverAt(GdkWindow* window, double x, double y) {
  if (pressedWindowless != nullptr || client_ == nullptr || window != gtk_widget_get_window(client_)) return;
  TControl* under = WindowlessControlAt(window, static_cast<int>(x), static_cast<int>(y));
  TrackWindowlessHover(under != this ? under : nullptr);
}

bool TControl::HoveredWindowless() const { return hoveredWindowless == this; }

void TControl::ForgetWindowlessPointer() {
  if (raisePending_) {
    std::erase(PendingRaises(), this);
    raisePending_ = false;
  }
  if (pressedWindowless == this) pressedWindowless = nullptr;
  if (hoveredWindowless == this) hoveredWindowless = nullptr;
}

// Raising is drawing last: the child's widget goes to the end of its GtkFixed's list. Finding it
// there takes a walk of the list, so the raises of one turn of the main loop (every node window
// of a project laid out at once raises itself) are taken together in one walk, before GTK lays
// out or draws again and before any pointer event is handed on.
void TControl::RaiseWindowless() {
  if (widget_ == nullptr) return;
  if (PendingRaises().empty()) g_idle_add_full(G_PRIORITY_HIGH_IDLE, ApplyRaisesCallback, nullptr, nullptr);
  raiseOrder_ = ++raiseCount;
  if (!raisePending_) PendingRaises().push_back(this);
  raisePending_ = true;
}

void TControl::ApplyPendingRaises() {
  std::vector<TControl*> raised;
  raised.swap(PendingRaises());
  std::sort(raised.begin(), raised.end(), [](TControl* a, TControl* b) { return a->raiseOrder_ < b->raiseOrder_; });
  std::vector<GtkFixed*> containers;
  for (TControl* control : raised) {
    GtkWidget* parent = control->widget_ != nullptr ? gtk_widget_get_parent(control->widget_) : nullptr;
    if (parent != nullptr && GTK_IS_FIXED(parent) &&
        std::find(containers.begin(), containers.end(), GTK_FIXED(parent)) == containers.end())
      containers.push_back(GTK_FIXED(parent));
  }
  for (GtkFixed* fixed : containers) {
    if (IsStackingFixed(GTK_WIDGET(fixed))) continue;
    RaiseInList(fixed, [](GtkWidget* widget) -> int64_t {
      TControl* child = OwnControlOf(widget);
      return child != nullptr && child->raisePending_ ? child->raiseOrder_ : -1;
    });
  }
  // A canvas of many keeps each child's link: the raised go to the top one by one.
  for (TControl* control : raised) {
    GtkWidget* parent = control->widget_ != nullptr ? gtk_widget_get_parent(control->widget_) : nullptr;
    if (IsStackingFixed(parent)) StackingFixedRaise(parent, control->widget_);
  }
  for (TControl* control : raised) control->raisePending_ = false;
}

// A container's window draws its background; a windowless one paints it itself, over what lies
// beneath (the canvas's arrows, other windows).
void TControl::FillWindowlessBackground(GdkEventExpose* event) {
  if (!GTK_IS_FIXED(client_)) return;
  GtkStyle* style = gtk_widget_get_style(client_);
  cairo_t* cr = gdk_cairo_create(event->window);
  gdk_cairo_region(cr, event->region);
  cairo_clip(cr);
  if (color_ != clDefault)
    cairo_set_source_rgb(cr, ColorRed(color_) / 255.0, ColorGreen(color_) / 255.0, ColorBlue(color_) / 255.0);
  else
    gdk_cairo_set_source_color(cr, &style->bg[gtk_widget_get_state(client_)]);
  const GtkAllocation& area = client_->allocation;
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_fill(cr);
  cairo_destroy(cr);
}

}  // namespace tsq
