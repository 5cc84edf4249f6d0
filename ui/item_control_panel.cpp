#include "ui/item_control_panel.h"

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "kit/canvas.h"
#include "ui/draw_connection.h"
#include "ui/item_control.h"

namespace tsq {
namespace {

// The windows of one canvas share the desktop font's scale: the consumer's window places both ends.
void DrawSourceArrows(TCanvas& canvas, const TItemControl& window, TItem& item) {
  auto* consumer = dynamic_cast<IItemConsumer*>(&item);
  if (consumer == nullptr) return;
  const int32_t count = consumer->GetSourceCount();
  for (int32_t i = 0; i < count; ++i)
    if (TItem2D* source = consumer->GetSource(i))
      DrawConnection(canvas, window.CanvasPointOf(item.Position()), window.CanvasPointOf(source->Position()));
}

}  // namespace

void TItemControlPanel::ChildRemoved(TControl& child) {
  TScrollBox::ChildRemoved(child);
  Invalidate();
}

void TItemControlPanel::PaintCanvas(TCanvas& canvas) {
  TScrollBox::PaintCanvas(canvas);
  canvas.Pen().Color = clBlack;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* window = dynamic_cast<TItemControl*>(Controls(i));
    if (window != nullptr && window->Item() != nullptr) DrawSourceArrows(canvas, *window, *window->Item());
  }
}

}  // namespace tsq
