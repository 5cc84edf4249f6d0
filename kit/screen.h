#pragma once
// The screen's monitors, for placing windows: the primary monitor is the one the desktop marks
// as primary, else the first.
#include <functional>
#include <memory>

namespace tsq {

struct TMonitorGeometry {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

TMonitorGeometry PrimaryMonitor();
// The part of the primary monitor that windows may take: without the panels and docks that a
// window manager reserves (_NET_WORKAREA); the whole monitor without a manager.
TMonitorGeometry PrimaryWorkArea();

// What a window manager's frame adds around a top-level window; none while the manager has not
// framed it (or without a manager).
struct TFrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
};

class TForm;
TFrameExtents FrameExtentsOf(TForm& form);

// A wait for the window manager to put its frame extents on a form's window. Whoever asked holds
// it: dropping it ends the wait without a call, and so does the form's window going first. A
// manager that never sets them (or none at all) leaves it waiting until dropped.
class [[nodiscard]] TFrameExtentsWatch {
public:
  TFrameExtentsWatch() = default;
  bool Waiting() const;
  struct TWait;  // the kit's own

private:
  friend TFrameExtentsWatch WhenFrameExtentsKnown(TForm& form, std::function<void()> known);
  struct TEndWait {
    void operator()(TWait* wait) const;
  };
  std::unique_ptr<TWait, TEndWait> wait_;
};

// Calls known once, when the window manager has put its frame extents on the form's window: at
// once when they are there already (the watch returned then waits for nothing). A window shown a
// moment ago is often not framed yet, and what is placed beside it needs its frame.
TFrameExtentsWatch WhenFrameExtentsKnown(TForm& form, std::function<void()> known);

}  // namespace tsq
