#pragma once
// The clock of the loading animation that busy node windows show: one timer for all of them,
// however many there are. Each tick steps the shared picture once; when it shows another frame,
// the windows that show the animation where the user can see it draw it again. A window out of
// view draws the frame that is due when it comes into view, and is not asked again until then:
// with thousands of busy windows (a large project opening) a tick costs the windows in view, not
// every window that waits.
#include <unordered_set>

namespace tsq {

class TTimer;

// A window that shows the loading animation.
class ILoadAnimView {
public:
  virtual ~ILoadAnimView() = default;
  // Whether any of the animation is in view, so that a new frame must be drawn.
  virtual bool LoadAnimInView() = 0;
  // Draws the frame that is due.
  virtual void RedrawLoadAnim() = 0;
};

class TLoadAnimTicker {
public:
  // The animation's clock, made on first use; it lives as long as the program.
  static TLoadAnimTicker& Instance();

  // A view starts or stops showing the animation; the timer runs while any view shows it. A
  // view found out of view at a tick is dropped: it calls this again as it paints the animation.
  void SetShowing(ILoadAnimView& view, bool showing);
  // The step of a tick that shows another frame: the views in view draw it again.
  void RedrawViewsInView();
  // The 10 ms timer, enabled while a view shows the animation.
  TTimer& Timer() { return *timer_; }

private:
  TLoadAnimTicker();
  void Tick();

  TTimer* timer_;  // lives as long as the ticker, which lives as long as the program
  std::unordered_set<ILoadAnimView*> views_;
};

}  // namespace tsq
