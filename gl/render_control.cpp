/*
 * Keeps a GL drawing surface at the size of the control it covers and hands that control the input
 * the surface receives. SetTarget connects to the size-allocate signal of the target's widget, and
 * each signal goes through TargetAllocated to FollowTarget, which copies the client size. The
 * input handlers call the target first and the base class second. An expose event ends in the
 * onExpose_ callback, so nothing is drawn here.
 */
#include "gl/render_control.h"

#include <gtk/gtk.h>

#include "kit/callback_guard.h"

namespace tsq {

namespace {

// GTK calls this from C, so the work runs inside GuardCallback; data is the control that SetTarget
// passed when connecting.
void TargetAllocated(GtkWidget*, GtkAllocation*, gpointer data) {
  GuardCallback([&] { static_cast<TRenderControl*>(data)->FollowTarget(); });
}

}  // namespace

TRenderControl::TRenderControl(uint64_t visualID) : TCustomVisualControl(nullptr, visualID) {
  SetBounds(0, 0, 200, 200);
}

TRenderControl::~TRenderControl() { StopFollowing(); }

void TRenderControl::SetTarget(TControl* target) {
  // Must come before followed_ is overwritten, since StopFollowing disconnects through that
  // pointer and its handler id.
  StopFollowing();
  target_ = target;
  if (target_ == nullptr) return;
  followed_ = target_->Handle();
  g_object_add_weak_pointer(G_OBJECT(followed_), reinterpret_cast<gpointer*>(&followed_));
  // After the target's own handler, which stores the new size.
  followHandler_ = g_signal_connect_after(followed_, "size-allocate", G_CALLBACK(TargetAllocated), this);
  // The signal tells only of later changes, so the present size is taken over here.
  FollowTarget();
}

void TRenderControl::StopFollowing() {
  // Also null when the widget was destroyed first: GLib then cleared the pointer, and the signal
  // handler went with the widget.
  if (followed_ == nullptr) return;
  g_signal_handler_disconnect(followed_, followHandler_);
  // GLib holds the address of followed_ itself, so it has to forget it before the field is reused
  // or this object is gone.
  g_object_remove_weak_pointer(G_OBJECT(followed_), reinterpret_cast<gpointer*>(&followed_));
  followed_ = nullptr;
  followHandler_ = 0;
}

void TRenderControl::FollowTarget() {
  if (target_ == nullptr) return;
  SetBounds(0, 0, target_->ClientWidth(), target_->ClientHeight());
  // A hidden window gets no allocation from its parent, so its X window would keep GTK's initial
  // 1 by 1 pixels, and so would the GL surface made on it. Give it its size directly.
  GtkWidget* widget = HandleAllocated() ? Handle() : nullptr;
  if (widget != nullptr && gtk_widget_get_realized(widget) && !gtk_widget_get_mapped(widget)) {
    GtkAllocation allocation{Left(), Top(), Width(), Height()};
    gtk_widget_size_allocate(widget, &allocation);
  }
}

void TRenderControl::Paint(GdkEventExpose*) {
  if (onExpose_) onExpose_(this);
}

void TRenderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (target_ != nullptr) target_->MouseDown(button, shift, x, y);
  TCustomVisualControl::MouseDown(button, shift, x, y);
}

void TRenderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (target_ != nullptr) target_->MouseUp(button, shift, x, y);
  TCustomVisualControl::MouseUp(button, shift, x, y);
}

void TRenderControl::MouseMove(TShiftState shift, int x, int y) {
  if (target_ != nullptr) target_->MouseMove(shift, x, y);
  TCustomVisualControl::MouseMove(shift, x, y);
}

bool TRenderControl::MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  // Two separate calls, because joining them directly with || would skip the base class once the
  // target had handled the wheel.
  const bool handledByTarget = target_ != nullptr && target_->MouseWheel(shift, wheelDelta, mousePos);
  const bool handledHere = TCustomVisualControl::MouseWheel(shift, wheelDelta, mousePos);
  return handledByTarget || handledHere;
}

void TRenderControl::Click() {
  if (target_ != nullptr) target_->Click();
  TCustomVisualControl::Click();
}

void TRenderControl::DblClick() {
  if (target_ != nullptr) target_->DblClick();
  TCustomVisualControl::DblClick();
}

// key is passed by reference, so the base class sees whatever value the target's handler left in
// it.
void TRenderControl::KeyDown(uint32_t& key, TShiftState shift) {
  if (target_ != nullptr) target_->KeyDown(key, shift);
  TCustomVisualControl::KeyDown(key, shift);
}

void TRenderControl::KeyPressed(char& key) {
  if (target_ != nullptr) target_->KeyPressed(key);
  TCustomVisualControl::KeyPressed(key);
}

}  // namespace tsq
