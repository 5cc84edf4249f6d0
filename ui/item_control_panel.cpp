#include "ui/item_control_panel.h"

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "kit/canvas.h"
#include "ui/draw_connection.h"
#include "ui/item_control.h"

namespace tsq {
namespace {

// The windows of one canvas share the desktop font's scale: the consumer's window places both ends.
bool DrawSourceArrow(TCanvas& canvas, const TItemControl& window, int32_t slot) {
  TItem* item = window.Item();
  auto* consumer = dynamic_cast<IItemConsumer*>(item);
  if (consumer == nullptr || slot >= consumer->GetSourceCount()) return false;
  TItem2D* source = consumer->GetSource(slot);
  if (source == nullptr) return false;
  DrawConnection(canvas, window.CanvasPointOf(item->Position()), window.CanvasPointOf(source->Position()));
  return true;
}

}  // namespace

void TItemControlPanel::ArrowsChanged(TItemControl& window) { arrows_.MarkChanged(window); }

// What the window leaves is painted again: where it stood (what lay beneath shows) and where
// its arrows and those into it ran. The rest of the canvas, thousands of windows, stays.
void TItemControlPanel::ChildRemoved(TControl& child) {
  TScrollBox::ChildRemoved(child);
  InvalidateArea(Bounds(child.Left(), child.Top(), child.Width(), child.Height()));
  const TRect arrows = arrows_.Forget(child);
  if (arrows.Width() > 0 && arrows.Height() > 0) InvalidateArea(arrows);
}

void TItemControlPanel::PaintCanvas(TCanvas& canvas) {
  TScrollBox::PaintCanvas(canvas);
  canvas.Pen().Color = clBlack;
  paintedArrows_ = 0;
  for (const TArrowIndex::TArrow& arrow : arrows_.Crossing(PaintArea()))
    if (DrawSourceArrow(canvas, *arrow.window, arrow.slot)) ++paintedArrows_;
}

}  // namespace tsq
