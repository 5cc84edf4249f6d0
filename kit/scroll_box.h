#pragma once
// A scroll box: a container whose children may reach past its edges; scroll bars appear as
// needed to reach them. A control inside that takes the keyboard focus is scrolled into view.
// A subclass paints the scrolled area under the children on Canvas (arrows between them, for
// example) in PaintCanvas.
#include "kit/control.h"
#include "kit/control_canvas.h"
#include "kit/rect.h"

namespace tsq {

class TScrollBox : public TControl {
public:
  explicit TScrollBox(TComponent* owner = nullptr);
  ~TScrollBox() override;

  // The scroll position: the point of the scrolled area shown at the top-left.
  TPoint ScrollPosition();
  void SetScrollPosition(TPoint position);
  // The width that the vertical scroll bar takes from the scrolled area while it shows, and the
  // height that the horizontal one takes.
  int VerticalScrollBarRoom();
  int HorizontalScrollBarRoom();
  // Shows the scroll bars as the caller decides, instead of as the children need them. GTK
  // decides each bar with the other one as it stands: children as large as the whole box keep
  // both bars once both show, though neither is needed.
  void SetScrollBarsShown(bool horizontal, bool vertical);

  // Scrolls as little as it takes to show the child whole (its top-left part when it is larger
  // than the box). A child just placed past the far edge of the scrolled area is shown once the
  // area has grown to hold it; the box keeps it shown through later changes of its own size or
  // of the area's, until the user scrolls or another child is to be shown.
  void ScrollInView(TControl& child);
  // Paints the box, in the scrolled area's pixels, again when GTK next redraws; the rest of the
  // area stays as it is.
  void InvalidateArea(const TRect& area);

  // Called by GTK when the size of the scrolled area or of the box changed, and when the user
  // scrolled.
  void HandleScrollRangeChanged();
  void HandleScrolled();
  // Called by GTK when the box came into another window, and when the focus of its window moved.
  void WatchWindowFocus();
  void HandleWindowFocus(GtkWidget* focus);

  // The canvas of the scrolled area, valid while PaintCanvas runs.
  TCanvas& Canvas() { return canvas_.Canvas(); }
  // The box of what the paint under way draws, in the scrolled area's pixels, valid while
  // PaintCanvas runs: what lies outside it need not be drawn.
  const TRect& PaintArea() const { return paintArea_; }

protected:
  GtkWidget* CreateWidget() override;
  void Paint(GdkEventExpose* event) override;
  virtual void PaintCanvas(TCanvas& canvas) {}
  void ConnectSignals() override;
  void ChildRemoved(TControl& child) override;
  void FocusChanged(bool focused) override;

private:
  void PaintFocus(GdkEventExpose* event);
  void ShowScrollTarget();
  void StopWatchingWindowFocus();

  TControlCanvas canvas_;
  TRect paintArea_;
  TControl* scrollTarget_ = nullptr;  // not owned; a child
  bool scrollingToTarget_ = false;
  GtkWidget* focusWindow_ = nullptr;  // the window whose focus the box follows; weak
  unsigned long focusHandler_ = 0;
};

}  // namespace tsq
