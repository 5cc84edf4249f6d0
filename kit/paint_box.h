#pragma once
// A paint box: an area that the program draws itself in OnPaint, on Canvas. Outside OnPaint,
// Canvas draws straight onto the shown window (until the next expose repaints it). One that the
// program lets take the focus (SetCanFocus) is a Tab stop like a button: GTK's focus frame shows
// over what OnPaint drew, and Return or Space click it.
#include "kit/control.h"
#include "kit/control_canvas.h"

namespace tsq {

class TPaintBox : public TControl {
public:
  explicit TPaintBox(TComponent* owner = nullptr);

  TCanvas& Canvas();
  const TNotifyEvent& OnPaint() const { return onPaint_; }
  void SetOnPaint(TNotifyEvent handler) { onPaint_ = std::move(handler); }

  void KeyDown(uint32_t& key, TShiftState shift) override;

protected:
  GtkWidget* CreateWidget() override;
  void Paint(GdkEventExpose* event) override;
  void FocusChanged(bool focused) override;

private:
  void PaintFocus(GdkEventExpose* event);

  TControlCanvas canvas_;
  bool painting_ = false;
  TNotifyEvent onPaint_;
};

}  // namespace tsq
