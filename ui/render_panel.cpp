/*
 * Passes the panel's mouse events on to whichever renderer the callback returns at that moment,
 * after the base class has handled them. A press records the position from which the next move is
 * measured.
 */
#include "ui/render_panel.h"

#include <utility>

namespace tsq {

TRenderPanel::TRenderPanel(TComponent* owner, TCurrentRenderer currentRenderer)
    : TPanel(owner), currentRenderer_(std::move(currentRenderer)) {}

void TRenderPanel::DblClick() {
  TPanel::DblClick();
  if (TRenderer* renderer = CurrentRenderer()) renderer->Invalidate();
}

void TRenderPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseDown(button, shift, x, y);
  lastMousePos_ = {x, y};
  pressedButtons_.Include(button);
  SetMouseCapture(true);
}

void TRenderPanel::MouseMove(TShiftState shift, int x, int y) {
  TPanel::MouseMove(shift, x, y);
  const TPoint pos{x, y};
  if (TRenderer* renderer = CurrentRenderer())
    renderer->MouseMove(pos, {pos.X - lastMousePos_.X, pos.Y - lastMousePos_.Y}, pressedButtons_);
  // Updated even when no renderer took the move, so one that appears later gets no jump: after 10,
  // a move to 14 gives 4.
  lastMousePos_ = pos;
}

void TRenderPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseUp(button, shift, x, y);
  pressedButtons_.Exclude(button);
  // With two buttons held, the first release keeps the capture.
  if (pressedButtons_.Empty()) SetMouseCapture(false);
}

bool TRenderPanel::MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  const bool handled = TPanel::MouseWheel(shift, wheelDelta, mousePos);
  if (TRenderer* renderer = CurrentRenderer()) renderer->MouseWheel(static_cast<float>(wheelDelta));
  return handled;
}

}  // namespace tsq
