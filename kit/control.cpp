/*
 * Ties a tree of controls to a tree of GTK widgets that may not exist yet. Setters store their
 * value first and pass it on if there is a widget; CreateHandle later applies the stored state,
 * joins the widget to its parent's and makes those of the children. GTK's signals come in through
 * the C callbacks to the Handle... methods, which filter them and call the virtual methods that
 * run the program's handlers. Sizes flow both ways: SetBounds asks GTK for a size, and the
 * allocation that comes back is stored and may start another layout. The control holds its own
 * reference to its widget, which lets the widget move between containers without being destroyed.
 */
#include "kit/control.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "foundation/exceptions.h"
#include "kit/callback_guard.h"
#include "kit/gtk_input.h"
#include "kit/stacking_fixed.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

// The widget and the client widget both point back to their control under this key.
// ControlOfWidget reads it, and DestroyHandle clears it before the widget goes.
constexpr const char* kControlKey = "tsq-control";

// The data of these callbacks is the control itself, which is also what DestroyHandle matches on
// to disconnect them. For the event signals a result of TRUE ends GTK's handling of the event.
gboolean ButtonCallback(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  return GuardCallback([&] { return control->HandleButtonEvent(event); });
}

gboolean MotionCallback(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  return GuardCallback([&] { return control->HandleMotionEvent(event); });
}

gboolean ScrollCallback(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  return GuardCallback([&] { return control->HandleScrollEvent(event); });
}

gboolean KeyCallback(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  return GuardCallback([&] { return control->HandleKeyEvent(event, true); });
}

gboolean FocusChangeCallback(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  GuardCallback([&] { control->FocusChanged(event->in != 0); });
  return FALSE;
}

gboolean CrossingCallback(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  return GuardCallback([&] { return control->HandleCrossingEvent(event); });
}

gboolean ExposeCallback(GtkWidget*, GdkEventExpose* event, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  return GuardCallback([&] { return control->HandleExposeEvent(event); });
}

void RealizeCallback(GtkWidget*, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  GuardCallback([&] { control->HandleRealize(); });
}

void SizeAllocateCallback(GtkWidget*, GtkAllocation* allocation, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  GuardCallback([&] { control->HandleSizeAllocate(*allocation); });
}

// TColor keeps red in its lowest byte, then green, then blue. Multiplying by 257 spreads 8 bits
// over GDK's 16, so that 0xFF becomes 0xFFFF and 0x80 becomes 0x8080; the colour 0x0000FF gives
// red 65535, green 0 and blue 0.
GdkColor GdkColorOf(TColor color) {
  GdkColor result{};
  result.red = static_cast<guint16>((color & 0xFF) * 257);
  result.green = static_cast<guint16>(((color >> 8) & 0xFF) * 257);
  result.blue = static_cast<guint16>(((color >> 16) & 0xFF) * 257);
  return result;
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {
  font_.SetOnChange([this] {
    if (widget_ != nullptr) ApplyFont();
  });
}

TControl::~TControl() {
  WithdrawFromDrag();
  // Children are freed by their owners; they only lose their parent here, and their widgets
  // (each holds its own reference) leave this one before it is destroyed.
  for (TControl* child : children_) {
    // Done by hand rather than through the child's SetParent, which would erase from children_
    // while this loop walks it.
    RemoveChildWidget(*child);
    child->parent_ = nullptr;
  }
  children_.clear();
  // The subclass part of this control is gone by now, so a parent's ChildRemoved may use no more
  // of it than its TControl members.
  TControl::SetParent(nullptr);
  SetPopupMenu(nullptr);
  DestroyHandle();
}

// The order matters: the grab is released while client_ still exists, and the children's widgets
// leave before gtk_widget_destroy, which would destroy them along with their container. The
// signals are disconnected first too, so that the destruction calls nothing back into this
// control.
void TControl::DestroyHandle() {
  if (widget_ == nullptr) return;
  SetMouseCapture(false);
  ForgetWindowlessPointer();
  for (TControl* child : children_) RemoveChildWidget(*child);
  g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  if (client_ != widget_)
    g_signal_handlers_disconnect_matched(client_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  g_object_set_data(G_OBJECT(widget_), kControlKey, nullptr);
  g_object_set_data(G_OBJECT(client_), kControlKey, nullptr);
  gtk_widget_destroy(widget_);
  g_object_unref(widget_);
  widget_ = nullptr;
  client_ = nullptr;
  // No real allocation is -1 wide, so the first one of the next widget counts as a change and runs
  // Resize.
  allocatedWidth_ = -1;
  allocatedHeight_ = -1;
}

TControl* TControl::ControlOfWidget(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget))
    if (auto* control = static_cast<TControl*>(g_object_get_data(G_OBJECT(widget), kControlKey))) return control;
  return nullptr;
}

GtkWidget* TControl::Handle() {
  HandleNeeded();
  return widget_;
}

void TControl::HandleNeeded() {
  if (widget_ == nullptr) CreateHandle();
}

void TControl::RealizeHandle() {
  HandleNeeded();
  gtk_widget_realize(widget_);
  // Realising a widget also realises its ancestors but not what is inside it, so a separate client
  // widget needs its own call.
  if (client_ != widget_) gtk_widget_realize(client_);
}

GtkWidget* TControl::CreateWidget() {
  GtkWidget* fixed = gtk_fixed_new();
  // Uses the choice that CreateHandle froze in madeWindowless_; a later SetWindowless has no
  // effect on this widget, only on one made after it.
  gtk_fixed_set_has_window(GTK_FIXED(fixed), !madeWindowless_);
  return fixed;
}

// Making one widget makes the whole tree around it: PlaceChild makes the parent's, whose own
// CreateHandle then makes those of the siblings. This does not loop, because widget_ is set before
// the parent or the children are asked for anything.
void TControl::CreateHandle() {
  InitializeWidgetSet();
  madeWindowless_ = Windowless();
  GtkWidget* widget = CreateWidget();
  // Turns the floating reference of a new widget into the control's own, so that taking the widget
  // out of a container does not free it.
  g_object_ref_sink(widget);
  widget_ = widget;
  // CreateWidget may have named an inner widget with SetClientWidget; otherwise client_ is still
  // null here and the widget serves as its own client.
  if (client_ == nullptr) client_ = widget_;
  g_object_set_data(G_OBJECT(widget_), kControlKey, this);
  g_object_set_data(G_OBJECT(client_), kControlKey, this);
  ConnectSignals();
  ApplyBounds();
  // A fresh widget has the theme's colours: a modifier style of its own, even an empty one,
  // makes GTK keep one more style combination for every widget.
  if (color_ != clDefault) ApplyColor();
  if (!font_.IsDefault() || font_.Color() != clDefault) ApplyFont();
  gtk_widget_set_sensitive(widget_, enabled_);
  gtk_widget_set_can_focus(ClientWidget(), canFocus_);
  if (madeWindowless_ && !parent_->madeWindowless_) KeepLayoutInside();
  HandleCreated();
  // If this call has to make the parent's widget first, the parent's loop over its children
  // already puts this one in, and PlaceChild then finds it in place and returns.
  if (parent_ != nullptr) parent_->PlaceChild(*this);
  for (TControl* child : children_) {
    if (child->HandleAllocated())
      PlaceChild(*child);
    else
      child->HandleNeeded();
  }
  // Shown last, when its state, bounds and place in the parent are set.
  if (visible_) gtk_widget_show(widget_);
}

void TControl::ConnectSignals() {
  g_signal_connect_after(widget_, "size-allocate", G_CALLBACK(SizeAllocateCallback), this);
  // Connected after GTK's own handler, so the X window exists by the time HandleRealize gives it
  // the cursor.
  g_signal_connect_after(ClientWidget(), "realize", G_CALLBACK(RealizeCallback), this);
  // Before the widget's own drawing, so that children and native contents paint over it.
  g_signal_connect(ClientWidget(), "expose-event", G_CALLBACK(ExposeCallback), this);
  ConnectInputSignals(ClientWidget());
  ConnectCrossingSignals(ClientWidget());
  g_signal_connect_after(ClientWidget(), "focus-in-event", G_CALLBACK(FocusChangeCallback), this);
  g_signal_connect_after(ClientWidget(), "focus-out-event", G_CALLBACK(FocusChangeCallback), this);
}

void TControl::ConnectCrossingSignals(GtkWidget* widget) {
  gtk_widget_add_events(widget, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(widget, "enter-notify-event", G_CALLBACK(CrossingCallback), this);
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(CrossingCallback), this);
}

// Press and release share a callback, for buttons as for keys; the event's type tells them apart
// later. The event mask is widened because GDK does not deliver events that a window did not
// select.
void TControl::ConnectInputSignals(GtkWidget* widget) {
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                    GDK_EXPOSURE_MASK | GDK_STRUCTURE_MASK);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(ButtonCallback), this);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(ButtonCallback), this);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(MotionCallback), this);
  g_signal_connect(widget, "scroll-event", G_CALLBACK(ScrollCallback), this);
  g_signal_connect(widget, "key-press-event", G_CALLBACK(KeyCallback), this);
  g_signal_connect(widget, "key-release-event", G_CALLBACK(KeyCallback), this);
}

TControl* TControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EOutOfRange(index, 0, ControlCount() - 1);
  return children_[static_cast<size_t>(index)];
}

int TControl::IndexOfControl(const TControl& child) const {
  const auto found = std::find(children_.begin(), children_.end(), &child);
  return found != children_.end() ? static_cast<int>(found - children_.begin()) : -1;
}

// Moves the control and its widget from one parent to another. The new child goes to the end of
// the list, which makes it last in the alignment order as well. While neither side has a widget,
// none is made.
void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  // Walks up from the new parent before anything is changed, so a refused call leaves both trees
  // as they were. With B inside A, giving A the parent B finds A on the way up and throws.
  for (TControl* p = parent; p != nullptr; p = p->parent_)
    if (p == this) throw EInvalidOperation("a control cannot be its own parent");
  if (parent_ != nullptr) {
    TControl* old = parent_;
    old->RemoveChildWidget(*this);
    auto& siblings = old->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Cleared before the old parent lays out again, so that this control already counts as
    // parentless in anything that layout calls.
    parent_ = nullptr;
    if (align_ != TAlign::alNone) old->AlignControls();
    old->ChildLayoutChanged();
    old->ChildRemoved(*this);
  }
  parent_ = parent;
  if (parent_ == nullptr) return;
  parent_->children_.push_back(this);
  UpdateAnchorGaps();
  if (align_ != TAlign::alNone) parent_->AlignControls();
  // One existing widget on either side is enough to need both. HandleNeeded may already have
  // placed a new widget; PlaceChild is then a no-op, but an older widget still has to move here.
  if (parent_->HandleAllocated() || HandleAllocated()) {
    HandleNeeded();
    parent_->PlaceChild(*this);
  }
  parent_->ChildLayoutChanged();
}

void TControl::ChildLayoutChanged() {
  if (autoSize_) AdjustSize();
}

// Expects the child's widget to exist. GTK refuses to put a widget that still has a parent into a
// container, so it leaves the old one first; the control's reference keeps it alive in between.
void TControl::PlaceChild(TControl& child) {
  HandleNeeded();
  GtkWidget* client = ClientWidget();
  GtkWidget* childWidget = child.widget_;
  GtkWidget* current = gtk_widget_get_parent(childWidget);
  if (current == client) return;
  if (current != nullptr) gtk_container_remove(GTK_CONTAINER(current), childWidget);
  if (IsStackingFixed(client))
    StackingFixedPut(client, childWidget, child.left_, child.top_, child.PaintsWholeArea());
  else
    gtk_fixed_put(GTK_FIXED(client), childWidget, child.left_, child.top_);
}

void TControl::RemoveChildWidget(TControl& child) {
  if (widget_ == nullptr || child.widget_ == nullptr) return;
  // A widget that lies somewhere other than directly in the client widget is left there.
  GtkWidget* current = gtk_widget_get_parent(child.widget_);
  if (current != nullptr && current == ClientWidget()) gtk_container_remove(GTK_CONTAINER(current), child.widget_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Compared before the new size is stored, with negative sizes taken as 0: SetBounds(5, 5, -3,
  // 20) on a control that is 0 by 20 is a move and no resize.
  bool resized = std::max(width, 0) != width_ || std::max(height, 0) != height_;
  preferredWidth_ = std::max(width, 0);
  preferredHeight_ = std::max(height, 0);
  SetBoundsFromLayout(left, top, width, height);
  UpdateAnchorGaps();
  // Runs after the preferred size is stored. A move alone does not make the parent align its
  // children again.
  if (resized && align_ != TAlign::alNone) ParentLayoutChanged();
  if (parent_ != nullptr) parent_->ChildLayoutChanged();
}

// Sets the bounds without touching the preferred size, so a layout does not overwrite what the
// program asked for. A new size goes on to the children through ClientSizeChanged; unchanged
// bounds return early, which ends the chain.
void TControl::SetBoundsFromLayout(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (widget_ != nullptr) ApplyBounds();
  if (resized) ClientSizeChanged();
  BoundsChanged();
}

void TControl::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  if (autoSize_) AdjustSize();
}

void TControl::ClientSizeChanged() { AlignControls(); }

namespace {

// Lifts the size request that ApplyBounds set, since GTK would report that instead of the widget's
// own need, and puts it back after measuring. A button fixed at 200 whose text needs 60 yields 60.
GtkRequisition NaturalRequisition(GtkWidget* widget) {
  int width = -1, height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  gtk_widget_set_size_request(widget, -1, -1);
  GtkRequisition natural{};
  gtk_widget_size_request(widget, &natural);
  gtk_widget_set_size_request(widget, width, height);
  return natural;
}

}  // namespace

int TControl::NaturalWidth() { return NaturalRequisition(Handle()).width; }

int TControl::NaturalHeight() { return NaturalRequisition(Handle()).height; }

void TControl::ApplyBounds() {
  // A layout may size a control below nothing for a moment (margins wider than a window being
  // narrowed); GTK takes no request below -1 (its "natural size"), so such a control asks for no
  // room at all.
  auto request = [](int size) { return size < -1 ? 0 : size; };
  gtk_widget_set_size_request(widget_, request(width_), request(height_));
  // A widget that is in no container yet gets just its size; PlaceChild passes the stored position
  // when it puts the widget in.
  GtkWidget* container = gtk_widget_get_parent(widget_);
  if (container != nullptr && IsStackingFixed(container))
    StackingFixedMove(container, widget_, left_, top_);
  else if (container != nullptr && GTK_IS_FIXED(container))
    gtk_fixed_move(GTK_FIXED(container), widget_, left_, top_);
}

// The layouts run with the new state stored but before the widget is shown or hidden. Without a
// widget the flag waits for CreateHandle.
void TControl::SetVisible(bool visible) {
  bool changed = visible != visible_;
  visible_ = visible;
  if (changed && align_ != TAlign::alNone) ParentLayoutChanged();
  if (changed && parent_ != nullptr) parent_->ChildLayoutChanged();
  if (widget_ == nullptr) return;
  if (visible)
    gtk_widget_show(widget_);
  else
    gtk_widget_hide(widget_);
}

void TControl::SetEnabled(bool enabled) {
  bool changed = enabled != enabled_;
  enabled_ = enabled;
  if (widget_ != nullptr) gtk_widget_set_sensitive(widget_, enabled);
  if (changed) EnabledChanged();
}

void TControl::SetCanFocus(bool canFocus) {
  canFocus_ = canFocus;
  if (widget_ != nullptr) gtk_widget_set_can_focus(ClientWidget(), canFocus);
}

void TControl::SetFocus() {
  HandleNeeded();
  // GTK moves the focus only to a sensitive widget that can take it, so SetCanFocus, which is off
  // by default, has to come first for a plain control.
  gtk_widget_grab_focus(ClientWidget());
}

bool TControl::Focused() const { return client_ != nullptr && gtk_widget_has_focus(client_); }

void TControl::SetColor(TColor color) {
  color_ = color;
  if (widget_ != nullptr) ApplyColor();
}

void TControl::ApplyColor() {
  if (madeWindowless_) {
    Invalidate();  // it fills its background itself
    return;
  }
  if (color_ == clDefault) {
    // A null colour undoes an earlier modification and brings back the theme's.
    gtk_widget_modify_bg(ClientWidget(), GTK_STATE_NORMAL, nullptr);
    return;
  }
  GdkColor color = GdkColorOf(color_);
  gtk_widget_modify_bg(ClientWidget(), GTK_STATE_NORMAL, &color);
}

void TControl::Invalidate() {
  if (widget_ != nullptr) gtk_widget_queue_draw(widget_);
}

// Does nothing before the widget is realised. Invalidating comes first because GDK processes only
// areas already marked. For a windowless control the window is its ancestor's, so all of that is
// repainted, child windows included.
void TControl::PaintNow() {
  if (widget_ == nullptr || !gtk_widget_get_realized(widget_)) return;
  if (GdkWindow* window = gtk_widget_get_window(widget_)) {
    gdk_window_invalidate_rect(window, nullptr, TRUE);
    gdk_window_process_updates(window, TRUE);
  }
}

void TControl::BringToFront() {
  if (madeWindowless_) {
    RaiseWindowless();
    return;
  }
  // Without a realised window there is nothing to raise, and the request is not kept for later.
  if (widget_ == nullptr || !gtk_widget_get_realized(widget_)) return;
  if (GdkWindow* window = gtk_widget_get_window(widget_)) gdk_window_raise(window);
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  ApplyCursor();
}

// Before the client widget is realised the cursor is merely stored; HandleRealize calls this again
// once there is a window to set it on.
void TControl::ApplyCursor() {
  if (client_ == nullptr || !gtk_widget_get_realized(client_)) return;
  GdkWindow* window = gtk_widget_get_window(client_);
  if (window == nullptr || !OwnsEventWindow(window)) return;
  // A windowless control's cursor is its ancestor's window's while the pointer is over it.
  if (madeWindowless_ && !HoveredWindowless()) return;
  GdkCursor* cursor = NewGdkCursor(cursor_);
  gdk_window_set_cursor(window, cursor);
  // The window keeps what it needs of the cursor, so the reference made here can go.
  if (cursor != nullptr) gdk_cursor_unref(cursor);
}

void TControl::HandleRealize() { ApplyCursor(); }

void TControl::SetMouseCapture(bool capture) {
  // GTK stacks its grabs, so an add needs exactly one remove; ignoring a repeated call keeps the
  // two in balance. Capturing makes the widget if needed, releasing does not.
  if (capture == captured_) return;
  if (capture) HandleNeeded();
  captured_ = capture;
  if (client_ == nullptr) return;
  if (capture)
    gtk_grab_add(client_);
  else
    gtk_grab_remove(client_);
}

TPoint TControl::ClientToScreen(TPoint point) {
  RealizeHandle();
  GdkWindow* window = gtk_widget_get_window(client_);
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(window, &x, &y);
  // Without a window of its own the client draws in an ancestor's, and its place there has to be
  // added. With that window at (100, 200) on the screen and the allocation at (30, 40), the point
  // (5, 6) becomes (135, 246).
  if (!gtk_widget_get_has_window(client_)) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(client_, &allocation);
    x += allocation.x;
    y += allocation.y;
  }
  return TPoint{point.X + x, point.Y + y};
}

TPoint TControl::ScreenToClient(TPoint point) {
  // The screen position of (0, 0) is the whole offset, so the way back is a subtraction. This too
  // realises the widget.
  TPoint origin = ClientToScreen(TPoint{});
  return TPoint{point.X - origin.X, point.Y - origin.Y};
}

// GDK windows carry their widget as user data, so further windows of the client widget count as
// its own as well. For a windowless control the ancestor's window passes the second test.
bool TControl::OwnsEventWindow(GdkWindow* window) const {
  if (window == nullptr || client_ == nullptr) return false;
  gpointer owner = nullptr;
  gdk_window_get_user_data(window, &owner);
  return owner == client_ || window == gtk_widget_get_window(client_);
}

// Keeps two questions apart: whether the stored size was wrong, which calls for a layout, and
// whether the allocation is new, which calls for OnResize. After SetBounds to 200 by 100 the
// children are already laid out, so the matching allocation runs just Resize; an allocation of 180
// by 100 instead runs both, and the same one again runs neither.
void TControl::StoreAllocatedSize(int width, int height) {
  bool changed = width != allocatedWidth_ || height != allocatedHeight_;
  allocatedWidth_ = width;
  allocatedHeight_ = height;
  bool sizeChanged = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  if (sizeChanged) ClientSizeChanged();
  if (changed) Resize();
}

void TControl::HandleSizeAllocate(const GdkRectangle& allocation) {
  // A hidden widget is allocated whatever GTK finds convenient (1 x 1 for a realised window
  // that was never shown); only a shown one has the size that the layout gave it.
  if (!gtk_widget_get_visible(widget_)) return;
  if (!AllocationSettled()) return;
  StoreAllocatedSize(allocation.width, allocation.height);
}

bool TControl::HandleCrossingEvent(GdkEventCrossing* event) {
  // A windowless control hears of the pointer from the ancestor whose window it lies in.
  if (madeWindowless_ || !OwnsEventWindow(event->window)) return false;
  if (event->type == GDK_LEAVE_NOTIFY) TrackWindowlessHover(nullptr);
  // A pointer that jumps in lands on a windowless part at once: its cursor shows from this event
  // on, not from the first move after it.
  if (event->type == GDK_ENTER_NOTIFY) TrackWindowlessHoverAt(event->window, event->x, event->y);
  // The pointer went between this window and a child window inside it, so it neither entered nor
  // left the control. The hover is updated before this test, because a child window does take the
  // pointer off the windowless parts.
  if (event->detail == GDK_NOTIFY_INFERIOR) return false;
  if (event->type == GDK_ENTER_NOTIFY)
    MouseEnter();
  else
    MouseLeave();
  return false;
}

bool TControl::HandleExposeEvent(GdkEventExpose* event) {
  if (!OwnsEventWindow(event->window)) return false;
  // A windowless control has no window background that GDK would clear for it, so it fills its
  // area before Paint draws on top. The result stays false to let GTK go on with children and
  // native contents.
  if (madeWindowless_) FillWindowlessBackground(event);
  Paint(event);
  return false;
}

void TControl::Resize() {
  if (onResize_) onResize_(this);
}

// Returns whether the key is used up. KeyDown comes first, and a handler that sets the key to 0
// ends it there; otherwise KeyPressed may follow and can stop it in the same way. Without
// requireFocus the caller decides that the key belongs here.
bool TControl::HandleKeyEvent(GdkEventKey* event, bool requireFocus) {
  // A key goes to the focused control first and then bubbles through its parents; only the
  // focused one reports it.
  if (requireFocus) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget_);
    // The topmost ancestor is no window while the widget is not yet placed in one.
    if (!GTK_IS_WINDOW(toplevel) || gtk_window_get_focus(GTK_WINDOW(toplevel)) != client_) return false;
  }
  // No control of the program acts on a key's release.
  if (event->type == GDK_KEY_RELEASE) return false;
  uint32_t key = event->keyval;
  TShiftState shift = ShiftStateFromGdk(event->state);
  KeyDown(key, shift);
  if (key == 0) return true;
  gunichar character = gdk_keyval_to_unicode(event->keyval);
  // KeyPressed gets ASCII characters without Ctrl. An é (0xE9) or a key that stands for no
  // character has been through KeyDown alone and goes on to GTK.
  if (character == 0 || character >= 0x80 || (event->state & GDK_CONTROL_MASK)) return false;
  char typed = static_cast<char>(character);
  KeyPressed(typed);
  return typed == 0;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (onMouseDown_) onMouseDown_(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (onMouseUp_) onMouseUp_(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (onMouseMove_) onMouseMove_(this, shift, x, y);
}

// Unhandled unless a handler says otherwise, so a control without one reports the wheel as not
// taken.
bool TControl::MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (onMouseWheel_) onMouseWheel_(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::Click() {
  if (onClick_) onClick_(this);
}

void TControl::DblClick() {
  if (onDblClick_) onDblClick_(this);
}

void TControl::KeyDown(uint32_t& key, TShiftState shift) {
  if (onKeyDown_) onKeyDown_(this, key, shift);
}

void TControl::KeyPressed(char& key) {
  if (onKeyPress_) onKeyPress_(this, key);
}

void TControl::MouseEnter() {
  if (onMouseEnter_) onMouseEnter_(this);
}

void TControl::MouseLeave() {
  if (onMouseLeave_) onMouseLeave_(this);
}

void TControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject) {
  if (onStartDrag_) onStartDrag_(this, dragObject);
}

// Without a handler nothing can be dropped here. With one, acceptance is the starting value, so a
// handler that does not touch it accepts, and one that refuses has to set it to false.
void TControl::DragOver(TDragObject* source, int x, int y, TDragState state, bool& accept) {
  accept = false;
  if (onDragOver_) {
    accept = true;
    onDragOver_(this, source, x, y, state, accept);
  }
}

void TControl::DragDrop(TDragObject* source, int x, int y) {
  if (onDragDrop_) onDragDrop_(this, source, x, y);
}

void TControl::DoEndDrag(TControl* target, int x, int y) {
  if (onEndDrag_) onEndDrag_(this, target, x, y);
}

}  // namespace tsq
