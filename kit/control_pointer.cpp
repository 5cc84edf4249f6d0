// How the pointer's buttons, moves and wheel reach a control once its window has the event:
// the control's mouse handlers and click, the drag that a press may arm and a move start or
// carry on, and the context menu of a right click. The drag manager and the context menu know
// controls; a control hands them the pointer here.
#include <gtk/gtk.h>

#include "kit/control.h"
#include "kit/drag_manager.h"
#include "kit/gtk_input.h"
#include "kit/popup_menu.h"

namespace tsq {
namespace {

constexpr int kWheelDeltaPerNotch = 120;

}  // namespace

void TControl::WithdrawFromDrag() { DragManager().ControlDestroyed(this); }

void TControl::BeginDrag(bool immediate) { DragManager().Begin(this, immediate); }

bool TControl::Dragging() const { return DragManager().Source() == this; }

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_ != nullptr) popupMenu_->RemoveUser(this);
  popupMenu_ = menu;
  if (popupMenu_ != nullptr) popupMenu_->AddUser(this);
}

bool TControl::HandleButtonEvent(GdkEventButton* event) {
  // Events of a child's window bubble up through the parents; they are the child's alone.
  if (!OwnsEventWindow(event->window)) return false;
  return RouteButton(event);
}

bool TControl::DispatchButton(GdkEventButton* event, int x, int y) {
  TPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  if (event->type == GDK_BUTTON_RELEASE && DragManager().Active()) {
    DragManager().PointerReleased(screen);
    leftPressed_ = false;
    return true;
  }
  TMouseButton button;
  if (!MouseButtonFromGdk(event->button, button)) return false;
  TShiftState shift = ShiftStateFromGdk(event->state);
  switch (event->type) {
    case GDK_BUTTON_PRESS:
      if (canFocus_ && !nativeInput_) gtk_widget_grab_focus(ClientWidget());
      shift.Include(ShiftFlagOf(button));
      if (button == TMouseButton::mbLeft) {
        leftPressed_ = true;
        if (dragMode_ == TDragMode::dmAutomatic) DragManager().Arm(this, screen);
      }
      MouseDown(button, shift, x, y);
      return !nativeInput_;
    case GDK_2BUTTON_PRESS:
      shift.Include(ShiftFlagOf(button));
      shift.Include(TShiftStateEnum::ssDouble);
      if (button == TMouseButton::mbLeft) DblClick();
      MouseDown(button, shift, x, y);
      return !nativeInput_;
    case GDK_BUTTON_RELEASE: {
      shift.Exclude(ShiftFlagOf(button));
      bool click = clickFromEvents_ && button == TMouseButton::mbLeft && leftPressed_ && x >= 0 && y >= 0 &&
                   x < width_ && y < height_;
      if (button == TMouseButton::mbLeft) {
        leftPressed_ = false;
        DragManager().Disarm(this);
      }
      MouseUp(button, shift, x, y);
      if (click) Click();
      if (button == TMouseButton::mbRight && popupMenu_ != nullptr) popupMenu_->PopupFor(*this);
      return !nativeInput_;
    }
    default:
      return false;
  }
}

bool TControl::HandleMotionEvent(GdkEventMotion* event) {
  if (!OwnsEventWindow(event->window)) return false;
  return RouteMotion(event);
}

bool TControl::DispatchMotion(GdkEventMotion* event, int x, int y) {
  TPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  if (DragManager().PointerMoved(this, screen)) return true;
  MouseMove(ShiftStateFromGdk(event->state), x, y);
  return !nativeInput_;
}

bool TControl::HandleScrollEvent(GdkEventScroll* event) {
  if (!OwnsEventWindow(event->window)) return false;
  return RouteScroll(event);
}

bool TControl::DispatchScroll(GdkEventScroll* event, int x, int y) {
  int delta;
  switch (event->direction) {
    case GDK_SCROLL_UP: delta = kWheelDeltaPerNotch; break;
    case GDK_SCROLL_DOWN: delta = -kWheelDeltaPerNotch; break;
    default: return false;
  }
  return MouseWheel(ShiftStateFromGdk(event->state), delta, TPoint{x, y});
}

}  // namespace tsq
