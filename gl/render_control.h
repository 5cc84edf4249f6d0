#pragma once
// The GL surface that a context lays over the caller's control. Its widget is on the visual GLX
// chose; it passes its input on to the control under it (the target), so the caller's mouse and
// key handlers work as if the surface were the control itself, and it follows the target's size.
#include <utility>

#include "kit/custom_visual_control.h"

typedef struct _GObject GObject;

namespace tsq {

class TRenderControl : public TCustomVisualControl {
public:
  // Placed at 0, 0 with 200 by 200 until its context lays it over the target. The context owns
  // it, not the control it covers, so that either may go first.
  explicit TRenderControl(uint64_t visualID);
  ~TRenderControl() override;

  TControl* Target() const { return target_; }
  // Input goes to target first; the surface covers target's client area from now on.
  void SetTarget(TControl* target);

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void Click() override;
  void DblClick() override;
  void KeyDown(uint32_t& key, TShiftState shift) override;
  void KeyPressed(char& key) override;

  // Lays the surface over the target's client area; called when the target was resized.
  void FollowTarget();

  // Runs when X asks for the surface to be drawn again (it was uncovered or mapped): GL keeps
  // no copy of the window's contents, so the owner of the context draws its frame again.
  void SetOnExpose(TNotifyEvent handler) { onExpose_ = std::move(handler); }

protected:
  void Paint(GdkEventExpose* event) override;

private:
  void StopFollowing();

  TControl* target_ = nullptr;
  GtkWidget* followed_ = nullptr;  // the target's widget, cleared by GLib when it goes away
  unsigned long followHandler_ = 0;
  TNotifyEvent onExpose_;
};

}  // namespace tsq
