#pragma once
// The drawing surface of the preview window. It hands the mouse to the window's current
// renderer: every move with the move since the last mouse event and the buttons held, the
// wheel, and a double click, which makes the renderer fit its view anew. While a button is held
// it keeps the mouse, so a drag goes on outside the panel.
#include <functional>

#include "kit/panel.h"
#include "ui/renderer.h"

namespace tsq {

class TRenderPanel : public TPanel {
public:
  // The renderer that currentRenderer names at each event (the form's current one; nullptr:
  // none) receives the input.
  using TCurrentRenderer = std::function<TRenderer*()>;
  TRenderPanel(TComponent* owner, TCurrentRenderer currentRenderer);

  void DblClick() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

  TMouseButtons PressedButtons() const { return pressedButtons_; }

private:
  TRenderer* CurrentRenderer() const { return currentRenderer_(); }

  TCurrentRenderer currentRenderer_;
  TPoint lastMousePos_;
  TMouseButtons pressedButtons_;
};

}  // namespace tsq
