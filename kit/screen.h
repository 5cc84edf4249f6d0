#pragma once
// The screen's monitors, for placing windows: the primary monitor is the one the desktop marks
// as primary, else the first.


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

}  // namespace tsq
