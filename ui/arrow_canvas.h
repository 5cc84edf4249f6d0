#pragma once
// What a node window tells the canvas it lies on about its arrows: the canvas files them by
// where they lie, and every change of a window's place, item or item's sources moves arrows
// from or to it. The canvas of node windows is one (item_control_panel.h).

namespace tsq {

class TItemControl;

class IArrowCanvas {
public:
  virtual ~IArrowCanvas() = default;
  // The window's place, item or sources changed, or it has just come onto the canvas.
  virtual void ArrowsChanged(TItemControl& window) = 0;
};

}  // namespace tsq
