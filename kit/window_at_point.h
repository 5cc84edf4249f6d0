#pragma once
// What lies under a point of the screen among the program's own windows, as the X server would
// find it for the pointer: the deepest viewable GDK window, topmost first. Windows of other
// clients (a window manager's frames, other programs) are looked through, not into.
#include "kit/control_events.h"

typedef struct _GdkDrawable GdkWindow;

namespace tsq {

class TControl;

// The deepest window under the point among the descendants of root (root itself when no child
// holds the point); nullptr when the point is outside root.
GdkWindow* FindWindowAtScreenPoint(GdkWindow* root, TPoint screen);
// The same over every top-level window of the program, with or without a window manager.
GdkWindow* FindWindowAtScreenPoint(TPoint screen);
// The control under the point: the one whose widget owns the window there, or the windowless
// control that lies in that window there; nullptr for none.
TControl* FindControlAtScreenPoint(TPoint screen);
TControl* ControlOfWindow(GdkWindow* window);
// Whether the X server shows the window now: it is mapped with all its ancestors. Under a window
// manager a top-level window is that only once the manager has framed and mapped it, some time
// after GTK mapped it.
bool ShownOnScreen(GdkWindow* window);

}  // namespace tsq
