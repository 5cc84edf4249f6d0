#pragma once
// The clock of the loading animation that busy node windows show: one timer for all of them,
// however many there are. Each tick steps the shared picture once; when it shows another frame,
// the windows that show the animation where the user can see it draw it again. A window out of
// view draws the frame that is due when it comes into view.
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

  // A view starts or stops showing the animation; the timer runs while any view shows it.
  void SetShowing(ILoadAnimView& view, bool showing);
  // The 10 ms timer, enabled while a view shows the animation.
  TTimer& Timer() { return *timer_; }

private:
  TLoadAnimTicker();
  void Tick();

  TTimer* timer_;  // lives as long as the ticker, which lives as long as the program
  std::unordered_set<ILoadAnimView*> views_;
};

}  // namespace tsq
