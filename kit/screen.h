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

}  // namespace tsq
