#pragma once
// A paint box: an area that the program draws itself in OnPaint, on Canvas. Outside OnPaint,
// Canvas draws straight onto the shown window (until the next expose repaints it).
#include "kit/control.h"
#include "kit/control_canvas.h"

namespace tsq {

class TPaintBox : public TControl {
public:
  explicit TPaintBox(TComponent* owner = nullptr);

  TCanvas& Canvas();
  const TNotifyEvent& OnPaint() const { return onPaint_; }
  void SetOnPaint(TNotifyEvent handler) { onPaint_ = std::move(handler); }

protected:
  GtkWidget* CreateWidget() override;
  void Paint(GdkEventExpose* event) override;

private:
  TControlCanvas canvas_;
  bool painting_ = false;
  TNotifyEvent onPaint_;
};

}  // namespace tsq
