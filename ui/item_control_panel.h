#pragma once
// The canvas of node windows: a scroll box that holds one window per item and draws an arrow
// from every consumer's window to each of its sources' windows under them.
#include "kit/scroll_box.h"

namespace tsq {

class TItemControlPanel : public TScrollBox {
public:
  explicit TItemControlPanel(TComponent* owner = nullptr) : TScrollBox(owner) {}

protected:
  // A window that leaves takes its arrows along.
  void ChildRemoved(TControl& child) override;
  void PaintCanvas(TCanvas& canvas) override;
};

}  // namespace tsq
