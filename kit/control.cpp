#include "kit/control.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "foundation/exceptions.h"
#include "kit/callback_guard.h"
#include "kit/gtk_input.h"
#include "kit/popup_menu.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

constexpr int kWheelDeltaPerNotch = 120;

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

void SizeAllocateCallback(GtkWidget*, GtkAllocation* allocation, gpointer data) {
  auto* control = static_cast<TControl*>(data);
  GuardCallback([&] { control->HandleSizeAllocate(*allocation); });
}

GdkColor GdkColorOf(TColor color) {
  GdkColor result{};
  result.red = static_cast<guint16>((color & 0xFF) * 257);
  result.green = static_cast<guint16>(((color >> 8) & 0xFF) * 257);
  result.blue = static_cast<guint16>(((color >> 16) & 0xFF) * 257);
  return result;
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // Children are freed by their owners; they only lose their parent here, and their widgets
  // (each holds its own reference) leave this one before it is destroyed.
  for (TControl* child : children_) {
    RemoveChildWidget(*child);
    child->parent_ = nullptr;
  }
  children_.clear();
  SetParent(nullptr);
  SetPopupMenu(nullptr);
  if (widget_ != nullptr) {
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (client_ != widget_)
      g_signal_handlers_disconnect_matched(client_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
    widget_ = nullptr;
  }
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
  if (client_ != widget_) gtk_widget_realize(client_);
}

GtkWidget* TControl::CreateWidget() {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_fixed_set_has_window(GTK_FIXED(fixed), TRUE);
  return fixed;
}

void TControl::CreateHandle() {
  InitializeWidgetSet();
  GtkWidget* widget = CreateWidget();
  g_object_ref_sink(widget);
  widget_ = widget;
  if (client_ == nullptr) client_ = widget_;
  ConnectSignals();
  ApplyBounds();
  ApplyColor();
  gtk_widget_set_sensitive(widget_, enabled_);
  gtk_widget_set_can_focus(ClientWidget(), canFocus_);
  HandleCreated();
  if (parent_ != nullptr) parent_->PlaceChild(*this);
  for (TControl* child : children_) {
    if (child->HandleAllocated())
      PlaceChild(*child);
    else
      child->HandleNeeded();
  }
  if (visible_) gtk_widget_show(widget_);
}

void TControl::ConnectSignals() {
  g_signal_connect_after(widget_, "size-allocate", G_CALLBACK(SizeAllocateCallback), this);
  ConnectInputSignals(ClientWidget());
}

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

void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  for (TControl* p = parent; p != nullptr; p = p->parent_)
    if (p == this) throw EInvalidOperation("a control cannot be its own parent");
  if (parent_ != nullptr) {
    parent_->RemoveChildWidget(*this);
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    if (align_ != TAlign::alNone) parent_->AlignControls();
  }
  parent_ = parent;
  if (parent_ == nullptr) return;
  parent_->children_.push_back(this);
  UpdateAnchorGaps();
  if (align_ != TAlign::alNone) parent_->AlignControls();
  if (parent_->HandleAllocated() || HandleAllocated()) {
    HandleNeeded();
    parent_->PlaceChild(*this);
  }
}

void TControl::PlaceChild(TControl& child) {
  HandleNeeded();
  GtkWidget* client = ClientWidget();
  GtkWidget* childWidget = child.widget_;
  GtkWidget* current = gtk_widget_get_parent(childWidget);
  if (current == client) return;
  if (current != nullptr) gtk_container_remove(GTK_CONTAINER(current), childWidget);
  gtk_fixed_put(GTK_FIXED(client), childWidget, child.left_, child.top_);
}

void TControl::RemoveChildWidget(TControl& child) {
  if (widget_ == nullptr || child.widget_ == nullptr) return;
  GtkWidget* current = gtk_widget_get_parent(child.widget_);
  if (current != nullptr && current == ClientWidget()) gtk_container_remove(GTK_CONTAINER(current), child.widget_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  bool resized = std::max(width, 0) != width_ || std::max(height, 0) != height_;
  SetBoundsFromLayout(left, top, width, height);
  UpdateAnchorGaps();
  if (resized && align_ != TAlign::alNone) ParentLayoutChanged();
}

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
}

void TControl::UpdateAnchorGaps() {
  if (parent_ == nullptr) return;
  rightGap_ = parent_->ClientWidth() - left_ - width_;
  bottomGap_ = parent_->ClientHeight() - top_ - height_;
}

void TControl::ParentLayoutChanged() {
  if (parent_ != nullptr) parent_->AlignControls();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  ParentLayoutChanged();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  UpdateAnchorGaps();
}

void TControl::ClientSizeChanged() { AlignControls(); }

void TControl::AlignControls() {
  if (aligning_) return;
  aligning_ = true;
  const int clientWidth = ClientWidth();
  const int clientHeight = ClientHeight();
  int left = 0;
  int top = 0;
  int right = clientWidth;
  int bottom = clientHeight;
  auto each = [&](TAlign align, auto place) {
    for (TControl* child : children_)
      if (child->align_ == align && child->visible_) place(*child);
  };
  each(TAlign::alTop, [&](TControl& c) {
    c.SetBoundsFromLayout(left, top, right - left, c.height_);
    top += c.height_;
  });
  each(TAlign::alBottom, [&](TControl& c) {
    bottom -= c.height_;
    c.SetBoundsFromLayout(left, bottom, right - left, c.height_);
  });
  each(TAlign::alLeft, [&](TControl& c) {
    c.SetBoundsFromLayout(left, top, c.width_, bottom - top);
    left += c.width_;
  });
  each(TAlign::alRight, [&](TControl& c) {
    right -= c.width_;
    c.SetBoundsFromLayout(right, top, c.width_, bottom - top);
  });
  each(TAlign::alClient, [&](TControl& c) { c.SetBoundsFromLayout(left, top, right - left, bottom - top); });
  each(TAlign::alNone, [&](TControl& c) {
    int x = c.left_;
    int y = c.top_;
    int w = c.width_;
    int h = c.height_;
    if (c.anchors_.Contains(TAnchorKind::akRight)) {
      if (c.anchors_.Contains(TAnchorKind::akLeft))
        w = clientWidth - x - c.rightGap_;
      else
        x = clientWidth - c.rightGap_ - w;
    }
    if (c.anchors_.Contains(TAnchorKind::akBottom)) {
      if (c.anchors_.Contains(TAnchorKind::akTop))
        h = clientHeight - y - c.bottomGap_;
      else
        y = clientHeight - c.bottomGap_ - h;
    }
    c.SetBoundsFromLayout(x, y, w, h);
  });
  aligning_ = false;
}

void TControl::ApplyBounds() {
  gtk_widget_set_size_request(widget_, width_, height_);
  GtkWidget* container = gtk_widget_get_parent(widget_);
  if (container != nullptr && GTK_IS_FIXED(container)) gtk_fixed_move(GTK_FIXED(container), widget_, left_, top_);
}

void TControl::SetVisible(bool visible) {
  bool changed = visible != visible_;
  visible_ = visible;
  if (changed && align_ != TAlign::alNone) ParentLayoutChanged();
  if (widget_ == nullptr) return;
  if (visible)
    gtk_widget_show(widget_);
  else
    gtk_widget_hide(widget_);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_ != nullptr) gtk_widget_set_sensitive(widget_, enabled);
}

void TControl::SetCanFocus(bool canFocus) {
  canFocus_ = canFocus;
  if (widget_ != nullptr) gtk_widget_set_can_focus(ClientWidget(), canFocus);
}

void TControl::SetFocus() {
  HandleNeeded();
  gtk_widget_grab_focus(ClientWidget());
}

void TControl::SetColor(TColor color) {
  color_ = color;
  if (widget_ != nullptr) ApplyColor();
}

void TControl::ApplyColor() {
  if (color_ == clDefault) {
    gtk_widget_modify_bg(ClientWidget(), GTK_STATE_NORMAL, nullptr);
    return;
  }
  GdkColor color = GdkColorOf(color_);
  gtk_widget_modify_bg(ClientWidget(), GTK_STATE_NORMAL, &color);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_ != nullptr) popupMenu_->RemoveUser(this);
  popupMenu_ = menu;
  if (popupMenu_ != nullptr) popupMenu_->AddUser(this);
}

void TControl::Invalidate() {
  if (widget_ != nullptr) gtk_widget_queue_draw(widget_);
}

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
  StoreAllocatedSize(allocation.width, allocation.height);
}

void TControl::Resize() {
  if (onResize_) onResize_(this);
}

bool TControl::HandleButtonEvent(GdkEventButton* event) {
  // Events of a child's window bubble up through the parents; they are the child's alone.
  if (event->window != gtk_widget_get_window(ClientWidget())) return false;
  TMouseButton button;
  if (!MouseButtonFromGdk(event->button, button)) return false;
  int x = static_cast<int>(event->x);
  int y = static_cast<int>(event->y);
  TShiftState shift = ShiftStateFromGdk(event->state);
  switch (event->type) {
    case GDK_BUTTON_PRESS:
      if (canFocus_) gtk_widget_grab_focus(ClientWidget());
      shift.Include(ShiftFlagOf(button));
      if (button == TMouseButton::mbLeft) leftPressed_ = true;
      MouseDown(button, shift, x, y);
      return true;
    case GDK_2BUTTON_PRESS:
      shift.Include(ShiftFlagOf(button));
      shift.Include(TShiftStateEnum::ssDouble);
      if (button == TMouseButton::mbLeft) DblClick();
      MouseDown(button, shift, x, y);
      return true;
    case GDK_BUTTON_RELEASE: {
      shift.Exclude(ShiftFlagOf(button));
      bool click = button == TMouseButton::mbLeft && leftPressed_ && x >= 0 && y >= 0 && x < width_ && y < height_;
      if (button == TMouseButton::mbLeft) leftPressed_ = false;
      MouseUp(button, shift, x, y);
      if (click) Click();
      if (button == TMouseButton::mbRight && popupMenu_ != nullptr) popupMenu_->PopupFor(*this);
      return true;
    }
    default:
      return false;
  }
}

bool TControl::HandleMotionEvent(GdkEventMotion* event) {
  if (event->window != gtk_widget_get_window(ClientWidget())) return false;
  MouseMove(ShiftStateFromGdk(event->state), static_cast<int>(event->x), static_cast<int>(event->y));
  return true;
}

bool TControl::HandleScrollEvent(GdkEventScroll* event) {
  if (event->window != gtk_widget_get_window(ClientWidget())) return false;
  int delta;
  switch (event->direction) {
    case GDK_SCROLL_UP: delta = kWheelDeltaPerNotch; break;
    case GDK_SCROLL_DOWN: delta = -kWheelDeltaPerNotch; break;
    default: return false;
  }
  return MouseWheel(ShiftStateFromGdk(event->state), delta,
                    TPoint{static_cast<int>(event->x), static_cast<int>(event->y)});
}

bool TControl::HandleKeyEvent(GdkEventKey* event, bool requireFocus) {
  // A key goes to the focused control first and then bubbles through its parents; only the
  // focused one reports it.
  if (requireFocus) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget_);
    if (!GTK_IS_WINDOW(toplevel) || gtk_window_get_focus(GTK_WINDOW(toplevel)) != client_) return false;
  }
  uint32_t key = event->keyval;
  TShiftState shift = ShiftStateFromGdk(event->state);
  if (event->type == GDK_KEY_RELEASE) {
    KeyUp(key, shift);
    return key == 0;
  }
  KeyDown(key, shift);
  if (key == 0) return true;
  gunichar character = gdk_keyval_to_unicode(event->keyval);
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

void TControl::KeyUp(uint32_t& key, TShiftState shift) {
  if (onKeyUp_) onKeyUp_(this, key, shift);
}

void TControl::KeyPressed(char& key) {
  if (onKeyPress_) onKeyPress_(this, key);
}

}  // namespace tsq
