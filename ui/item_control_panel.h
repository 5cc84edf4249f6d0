#pragma once
// The canvas of node windows: a scroll box that holds one window per item and draws an arrow
// from every consumer's window to each of its sources' windows under them. An expose draws only
// the arrows that cross its area, found through an index of them that the windows keep up to
// date: with thousands of linked windows a paint costs what it shows.
#include "kit/scroll_box.h"
#include "ui/arrow_canvas.h"
#include "ui/arrow_index.h"

namespace tsq {

class TItemControl;

class TItemControlPanel : public TScrollBox, public IArrowCanvas {
public:
  explicit TItemControlPanel(TComponent* owner = nullptr) : TScrollBox(owner) {}

  // A node window on the canvas tells of a change of its place, its item or its item's sources
  // (and that it has come onto the canvas): its arrows and those that lead to its item follow.
  void ArrowsChanged(TItemControl& window) override;
  // How many arrows the last expose drew: what tests count.
  int PaintedArrowCount() const { return paintedArrows_; }

protected:
  // A window that leaves takes its arrows along.
  void ChildRemoved(TControl& child) override;
  void PaintCanvas(TCanvas& canvas) override;

private:
  TArrowIndex arrows_;
  int paintedArrows_ = 0;
};

}  // namespace tsq
